#pragma once

#include <string>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class Touch;
class Event;
} // namespace engine

// A message a layer hears while it is on stage, and the layer's method that answers it.
struct MessageSubscription {
    int msgId;
    engine::SEL_CallFuncN method;
};
template <class T> MessageSubscription hear(int msgId, void (T::*method)(engine::Ref*)) {
    return MessageSubscription{msgId, engine::callfuncN_selector(method)};
}

// Base of every interactive layer of the game: touch priority and swallowing used at
// registration, an optional world rectangle that limits hits, the shared hit test, and the
// sprite sheets this layer keeps loaded (released when the layer is destroyed).
// The layer's table of messages is subscribed when it enters the stage and dropped when it leaves.
// Destruction also drops every message-bus subscription of the layer, so a layer that is
// destroyed while still subscribed is never called afterwards.
class WyLayer : public engine::Layer {
public:
    WyLayer();
    ~WyLayer() override;

    ENGINE_CREATE_FUNC(WyLayer)
    bool init() override;

    // Enters the stage (children first), then subscribes the layer's messages.
    void onEnter() override;
    // Drops the layer's messages, then leaves the stage.
    void onExit() override;
    // The messages the layer hears while on stage, in subscription order; none by default.
    virtual std::vector<MessageSubscription> subscriptions() const;

    // Priority handed to the touch dispatcher at registration; lower values are served first.
    // Set it before touch handling is switched on and the layer enters the stage.
    int getTouchPriority() const override { return _touchPriority; }
    void setTouchPriority(int priority) override;
    // Whether a touch this layer accepts is hidden from handlers served after it.
    virtual bool getIsSwallowTouch() const;
    virtual void setIsSwallowTouch(bool swallow);
    // World rectangle outside which the layer is never hit; the zero rectangle means no limit.
    virtual engine::Rect getConditionalTouchRect() const;
    virtual void setConditionalTouchRect(const engine::Rect& rect);
    // A callback that does nothing, where a target and method are required.
    virtual void doNothing(engine::Ref* sender);

    // Registers as a targeted handler with this layer's priority and swallow flag.
    void registerWithTouchDispatcher() override;

    // The base layer never accepts a touch; the other handlers do nothing.
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Hit test: the conditional rectangle first, then the box (0,0)-(width*scaleX, height*scaleY)
    // in node space, edges included. Rotation is not considered.
    virtual bool isTouchInside(engine::Touch* touch);

    // Makes this layer the only holder of a touch: any other handler holding it is cancelled
    // once and loses it. This layer then receives the touch's moves and end.
    void claimTouch(engine::Touch* touch);
    // Gives the touch up without telling anyone.
    void unclaimTouch(engine::Touch* touch);

    // Adds a drawing of the content rectangle (blue fill, magenta outline) at z 10.
    void setDebugDraw();

    // Registers one use of a sprite sheet, released again when this layer is destroyed.
    void use(const char* sheet);
    // Registers a use that is never released.
    void useForever(const char* sheet);

    // Sheets registered with use, in call order (duplicates kept).
    const std::vector<std::string>& getUsedSheets() const { return _usedSheets; }

protected:
    // The hit test of this class alone, for subclasses that override isTouchInside.
    bool layerHitTest(engine::Touch* touch);
    // Whether this node and every ancestor up to the root are visible.
    bool isVisibleInTree() const;

private:
    bool _isSwallowTouch = false;
    engine::Rect _conditionalTouchRect;
    std::vector<std::string> _usedSheets;
};
