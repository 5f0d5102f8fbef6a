#pragma once

#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

// A full-screen node that can take touches and keys. With touches on, it registers with the
// touch dispatcher when it enters the stage (before its children enter) and unregisters when
// it exits; switching touches on or off while on stage registers or unregisters at once.
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    ENGINE_CREATE_FUNC(Layer)
    bool init() override;
    ~Layer() override;

    void onEnter() override;
    void onExit() override;

    virtual void setTouchEnabled(bool enabled);
    virtual bool isTouchEnabled() const { return _touchEnabled; }
    // Priority for the next registration; a registered layer registers again with it.
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return _touchPriority; }
    // Default: a targeted handler with the touch priority, not swallowing.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    virtual void setKeypadEnabled(bool enabled);
    virtual bool isKeypadEnabled() const { return _keypadEnabled; }
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

protected:
    Layer();

    bool _touchEnabled = false;
    bool _keypadEnabled = false;
    int _touchPriority = 0;
    bool _touchRegistered = false;
    bool _keypadRegistered = false;
};

} // namespace engine
