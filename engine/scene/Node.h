#pragma once

#include <cstdint>

#include "engine/base/AffineTransform.h"
#include "engine/base/Callback.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Touch;

// The scene-graph node. Coordinates are design points, y up. The node-to-parent transform
// places the anchor point (a fraction of the content size) at the position, then scales and
// rotates (degrees clockwise) about it; a node that ignores the anchor for position keeps its
// origin at the position instead (layers and scenes).
//
// Children are kept in draw order: ascending z, then order of arrival. Children retain their
// nodes; the parent pointer is weak. A child added to a running parent enters the stage at
// once; a running child that is removed exits it. Walking the children (visit, enter, exit,
// cleanup) is safe against children being added or removed meanwhile.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    ENGINE_CREATE_FUNC(Node)
    virtual bool init();
    ~Node() override;

    // Position of the anchor point in the parent's space.
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Point(x, _position.y)); }
    void setPositionY(float y) { setPosition(Point(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // Fractions of the content size: (0,0) lower left, (1,1) upper right.
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return _anchorPoint; }
    // The anchor point in the node's own points.
    Point getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale (both when they are equal).
    virtual float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // Local z; the parent re-sorts its children (the node goes last among its new equals).
    virtual void setZOrder(int z);
    int getZOrder() const { return _zOrder; }
    // Arrival number among siblings (for the draw order of equal z).
    unsigned getOrderOfArrival() const { return _orderOfArrival; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // Colour and opacity. The displayed values are the node's own times its parent's displayed
    // values when the parent cascades; they are brought up to date by visit and by the setters.
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual void setOpacity(std::uint8_t opacity);
    virtual std::uint8_t getOpacity() const { return _realOpacity; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    std::uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // Tree. The child must have no parent. z defaults to the child's own z, the tag to its own.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    // In draw order.
    const RefVector<Node>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    // The first child with this tag, or null.
    Node* getChildByTag(int tag) const;
    Node* getParent() const { return _parent; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int z);

    // Life on stage. onEnter runs for the node before its children; onExit likewise.
    virtual bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onExit();
    // Stops the actions and timers of this node and of its whole subtree.
    virtual void cleanup();

    // Transforms (design points).
    virtual AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // The same, with local points measured from the anchor point.
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;
    Point convertTouchToNodeSpace(Touch* touch) const;
    Point convertTouchToNodeSpaceAR(Touch* touch) const;
    // The content rectangle in the parent's space (axis-aligned around a rotated node).
    virtual Rect getBoundingBox() const;

    // Per-frame update: update(dt) every frame, by priority (lower first).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // Timers on methods of this node: interval in seconds (0: every frame), repeat count
    // (n repeats fire n + 1 times), delay before the first fire.
    void schedule(SEL_Schedule selector, float interval = 0.f, unsigned repeat = kRepeatForever,
                  float delay = 0.f);
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0.f, unsigned repeat = kRepeatForever,
                  float delay = 0.f) {
        schedule(schedule_selector(method), interval, repeat, delay);
    }
    // Fires once after the delay (0: on the next frame).
    void scheduleOnce(SEL_Schedule selector, float delay);
    template <class T> void scheduleOnce(void (T::*method)(float), float delay) {
        scheduleOnce(schedule_selector(method), delay);
    }
    void unschedule(SEL_Schedule selector);
    template <class T> void unschedule(void (T::*method)(float)) { unschedule(schedule_selector(method)); }
    bool isScheduled(SEL_Schedule selector) const;
    template <class T> bool isScheduled(void (T::*method)(float)) const {
        return isScheduled(schedule_selector(method));
    }
    // Every timer and the update of this node.
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Actions. runAction answers the action; a node that is not running holds it paused.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Drawing. visit skips an invisible node; otherwise it brings the world transform and the
    // displayed colour up to date, visits children with z < 0, draws this node, then the rest.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld);
    // Draws this node alone (nothing for a plain node).
    virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld);

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

protected:
    Node();
    // Recomputes the displayed colour and opacity from the parent's displayed values.
    void updateDisplayedColorAndOpacity();

    Point _position;
    Point _anchorPoint;
    Point _anchorPointInPoints;
    Size _contentSize;
    float _scaleX = 1.f;
    float _scaleY = 1.f;
    float _rotation = 0.f;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _running = false;
    int _zOrder = 0;
    unsigned _orderOfArrival = 0;
    int _tag = kInvalidTag;
    void* _userData = nullptr;

    Color3B _realColor{255, 255, 255};
    Color3B _displayedColor{255, 255, 255};
    std::uint8_t _realOpacity = 255;
    std::uint8_t _displayedOpacity = 255;
    bool _cascadeColor = true;
    bool _cascadeOpacity = true;

    Node* _parent = nullptr;
    RefVector<Node> _children;

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
};

} // namespace engine
