/*
 * Implements the scene tree: child lists, stage life, transforms, timers, actions and the drawing
 * walk. Adding a child sorts it into the list, links its parent and, on a running parent, enters
 * it; detaching exits it, cleans it up if asked, then unlinks it. Timers and actions are held by
 * the Director's scheduler and action manager, keyed by the node, and the running flag decides
 * whether they start paused. Walks that call out to children use a retained snapshot and check the
 * parent again before each call, because callbacks may change the tree.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Assert.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"

namespace engine {

namespace {

// One counter serves all nodes, and each insertion takes a fresh number, so a reordered child
// counts as newly arrived.
unsigned nextOrderOfArrival() {
    static unsigned counter = 0;
    return ++counter;
}

// A retained copy of a child list, so a walk survives changes to the list. The copies live on
// one stack per thread (walks nest strictly), so a frame's walks reuse its storage instead of
// allocating a list per node. Read by index: a nested walk may move the stack's storage.
class ChildSnapshot {
public:
    // Remembers where this walk's entries start. If an outer walk already holds 3 nodes, this one
    // begins at index 3 and reads upward from there.
    explicit ChildSnapshot(const RefVector<Node>& children) : _begin(stack().size()) {
        std::vector<Node*>& s = stack();
        s.insert(s.end(), children.data().begin(), children.data().end());
        for (std::size_t i = _begin; i < s.size(); ++i)
            s[i]->retain();
    }
    ~ChildSnapshot() {
        // A release may end a node whose teardown walks again: that walk stacks above this one.
        std::vector<Node*>& s = stack();
        // The end is fixed before the first release, so entries pushed by a nested walk are not
        // released here as well. Nested walks shrink the stack back before returning, which leaves
        // this range intact.
        const std::size_t end = s.size();
        for (std::size_t i = _begin; i < end; ++i)
            s[i]->release();
        s.resize(_begin);
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    // Correct only while this snapshot is the topmost one on the stack, which holds whenever a
    // nested walk has returned.
    std::size_t size() const { return stack().size() - _begin; }
    Node* operator[](std::size_t i) const { return stack()[_begin + i]; }

private:
    static std::vector<Node*>& stack() {
        static thread_local std::vector<Node*> nodes;
        return nodes;
    }

    std::size_t _begin;
};

} // namespace

Node::Node() = default;

bool Node::init() {
    return true;
}

// Children may outlive this node if someone else retains them, so their weak parent pointers are
// cleared to keep them from dangling.
Node::~Node() {
    // A node can go without cleanup (removed with cleanup off, or never added): nothing may
    // keep calling it.
    Director* director = Director::getInstance();
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    for (Node* child : _children)
        child->_parent = nullptr;
}

void Node::setPosition(const Point& position) {
    _position = position;
}

// The anchor in points is derived from both fraction and size, so this setter and setContentSize
// each recompute it. A size of 100 by 40 with anchor (0.5, 0) gives (50, 0).
void Node::setAnchorPoint(const Point& anchor) {
    _anchorPoint = anchor;
    _anchorPointInPoints = Point(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    _anchorPointInPoints = Point(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
}

void Node::setScale(float scale) {
    _scaleX = _scaleY = scale;
}
void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
}
void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
}
void Node::setRotation(float degrees) {
    _rotation = degrees;
}

// With a parent, the change must go through its list: writing the field alone would break the
// ascending order that insertChild's binary search and visit rely on.
void Node::setZOrder(int z) {
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _zOrder = z;
    }
}

// ---- colour

void Node::updateDisplayedColorAndOpacity() {
    // The product is computed as int, so it cannot overflow a byte before the division, which
    // rounds down: 128 under a parent at 128 gives 16384 / 255 = 64. A parent at 255 leaves the
    // value unchanged. Only this node is updated; children pick up the change when visit next
    // reaches them.
    if (_parent && _parent->_cascadeOpacity) {
        _displayedOpacity = static_cast<std::uint8_t>(_realOpacity * _parent->_displayedOpacity / 255);
    } else {
        _displayedOpacity = _realOpacity;
    }
    if (_parent && _parent->_cascadeColor) {
        const Color3B& p = _parent->_displayedColor;
        _displayedColor = Color3B(static_cast<std::uint8_t>(_realColor.r * p.r / 255),
                                  static_cast<std::uint8_t>(_realColor.g * p.g / 255),
                                  static_cast<std::uint8_t>(_realColor.b * p.b / 255));
    } else {
        _displayedColor = _realColor;
    }
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateDisplayedColorAndOpacity();
}

void Node::setOpacity(std::uint8_t opacity) {
    _realOpacity = opacity;
    updateDisplayedColorAndOpacity();
}

// ---- tree

void Node::addChild(Node* child) {
    ENGINE_ASSERT(child != nullptr, "addChild of null");
    if (!child) return;
    addChild(child, child->_zOrder, child->_tag);
}

void Node::addChild(Node* child, int z) {
    ENGINE_ASSERT(child != nullptr, "addChild of null");
    if (!child) return;
    addChild(child, z, child->_tag);
}

void Node::addChild(Node* child, int z, int tag) {
    ENGINE_ASSERT(child != nullptr, "addChild of null");
    ENGINE_ASSERT(child == nullptr || child->_parent == nullptr, "child already has a parent");
    ENGINE_ASSERT(child != this, "a node cannot be its own child");
    // Past the asserts, a null child, one that already has a parent, or the node itself is ignored
    // with the tree left unchanged.
    if (!child || child->_parent || child == this) return;
    child->_tag = tag;
    insertChild(child, z);
    // The parent must be set before the colour update, which reads it. Entering comes last, so
    // onEnter sees a child that is fully linked, tagged and sorted.
    child->_parent = this;
    child->updateDisplayedColorAndOpacity();
    if (_running) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    child->_zOrder = z;
    child->_orderOfArrival = nextOrderOfArrival();
    // Last among equal z: arrival order breaks ties.
    const auto& data = _children.data();
    // Finds the first sibling with a greater z. With z values -1, 0, 0, 3, a new child at 0 goes
    // to index 3, after its equals.
    auto it =
        std::upper_bound(data.begin(), data.end(), z, [](int zz, const Node* n) { return zz < n->_zOrder; });
    _children.insert(static_cast<std::size_t>(it - data.begin()), child);
}

// Searches direct children only, in draw order, so the lowest-drawn one wins when tags repeat.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, bool doCleanup) {
    // Keep the child alive through its exit and cleanup, whoever else lets it go meanwhile.
    child->retain();
    // Exit comes before cleanup, and both run while the parent link still stands, so the child's
    // callbacks can still reach its parent.
    if (child->_running) child->onExit();
    if (doCleanup) child->cleanup();
    // Checked again because onExit or cleanup may already have removed the child, or even moved it
    // to another parent.
    if (child->_parent == this) {
        child->_parent = nullptr;
        _children.eraseObject(child);
    }
    child->release();
}

// A null pointer or another node's child is ignored.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    ChildSnapshot snapshot(_children);
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Node* child = snapshot[i];
        // An earlier child's exit may have removed this one already. Children added during the
        // walk are not in the snapshot and stay.
        if (child->_parent == this) detachChild(child, cleanup);
    }
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->_parent != this) return;
    // The list may hold the only reference, so erasing without this retain could destroy the child
    // before it is inserted again. The child neither exits nor enters.
    child->retain();
    _children.eraseObject(child);
    insertChild(child, z);
    child->release();
}

// ---- life

void Node::onEnter() {
    // Set before the walk, so a child added by a callback is entered at once by addChild even
    // though the snapshot lacks it.
    _running = true;
    resumeSchedulerAndActions();
    ChildSnapshot snapshot(_children);
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Node* child = snapshot[i];
        // Stops entering children if a callback took this node off stage, and skips those that are
        // already running, so none is entered twice.
        if (child->_parent == this && _running && !child->_running) child->onEnter();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added by one of their callbacks is not entered
    // under a parent that is leaving.
    _running = false;
    ChildSnapshot snapshot(_children);
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Node* child = snapshot[i];
        if (child->_parent == this && child->_running) child->onExit();
    }
}

// Does not depend on the running flag, so a subtree that is off stage is cleaned as well.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    ChildSnapshot snapshot(_children);
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        Node* child = snapshot[i];
        if (child->_parent == this) child->cleanup();
    }
}

// ---- transforms

AffineTransform Node::getNodeToParentTransform() const {
    float x = _position.x, y = _position.y;
    // Shifting by the anchor here cancels the anchor term in the translation below when scale is 1
    // and rotation is 0, which leaves the origin at the position.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // Clockwise rotation with y up.
    float radians = degreesToRadians(_rotation);
    // An unrotated node keeps exact 1 and 0 and skips the trigonometry.
    float c = 1.f, s = 0.f;
    if (_rotation != 0.f) {
        c = std::cos(radians);
        s = std::sin(radians);
    }
    // At 90 degrees c is 0 and s is 1, so the x axis maps to (0, -1), a clockwise turn with y up.
    float a = c * _scaleX, b = -s * _scaleX, cc = s * _scaleY, d = c * _scaleY;
    float ax = _anchorPointInPoints.x, ay = _anchorPointInPoints.y;
    // The translation is chosen so that the anchor lands on (x, y). With position (100, 50),
    // anchor (20, 10) and scale 2, it is (60, 30), and the anchor maps to (60 + 40, 30 + 20) =
    // (100, 50).
    return AffineTransform::make(a, b, cc, d, x - (a * ax + cc * ay), y - (b * ax + d * ay));
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Works outward from this node, so the nearest parent's transform applies first. Nothing is
    // cached: each call costs one step per ancestor and reflects their current values.
    for (const Node* p = _parent; p; p = p->_parent)
        t = t.concat(p->getNodeToParentTransform());
    return t;
}

Point Node::convertToNodeSpace(const Point& world) const {
    return getWorldToNodeTransform().apply(world);
}

Point Node::convertToWorldSpace(const Point& local) const {
    return getNodeToWorldTransform().apply(local);
}

// With the anchor at (20, 10), a world point that falls on local (25, 10) gives (5, 0). The
// reverse conversion adds the anchor back before transforming.
Point Node::convertToNodeSpaceAR(const Point& world) const {
    return convertToNodeSpace(world) - _anchorPointInPoints;
}

Point Node::convertToWorldSpaceAR(const Point& local) const {
    return convertToWorldSpace(local + _anchorPointInPoints);
}

// A null touch gives a default Point instead of being dereferenced.
Point Node::convertTouchToNodeSpace(Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Point();
}

Point Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Point();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0.f, 0.f, _contentSize.width, _contentSize.height));
}

// ---- scheduling

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

void Node::scheduleUpdateWithPriority(int priority) {
    // Off stage the update is registered as paused, and onEnter's resume starts it. schedule and
    // runAction follow the same rule.
    getScheduler()->scheduleUpdate(schedule_selector(&Node::update), this, priority, !_running);
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdateForTarget(this);
}

void Node::update(float dt) {
    (void)dt;
}

void Node::schedule(SEL_Schedule selector, float interval, unsigned repeat, float delay) {
    getScheduler()->scheduleSelector(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_Schedule selector, float delay) {
    // A repeat count of 0 means a single fire, so the interval plays no part.
    schedule(selector, 0.f, 0, delay);
}

void Node::unschedule(SEL_Schedule selector) {
    getScheduler()->unscheduleSelector(selector, this);
}

bool Node::isScheduled(SEL_Schedule selector) const {
    return getScheduler()->isScheduled(selector, const_cast<Node*>(this));
}

void Node::unscheduleAllSelectors() {
    getScheduler()->unscheduleAllForTarget(this);
}

// Covers this node alone; in an exit, running children pause themselves through their own onExit.
void Node::pauseSchedulerAndActions() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

// ---- actions

Action* Node::runAction(Action* action) {
    ENGINE_ASSERT(action != nullptr, "runAction of null");
    if (!action) return nullptr;
    getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The action is passed without this node as target, unlike the tag variants, which search only
    // among this node's actions.
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// ---- drawing

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    // Returning here leaves out the whole subtree, whatever the children's own visibility.
    if (!_visible) return;
    AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
    // Must come before the children are visited, since they multiply their values by this node's
    // displayed ones.
    updateDisplayedColorAndOpacity();
    // Leaves need no snapshot, which spares the retain and release work.
    if (_children.empty()) {
        draw(renderer, world);
        return;
    }
    ChildSnapshot nodes(_children);
    const std::size_t count = nodes.size();
    std::size_t i = 0;
    // Stops at the first child with z of 0 or more, and i carries over to the second loop. With z
    // values -2, -1, 0, 5, two children are drawn behind this node and two in front.
    for (; i < count && nodes[i]->_zOrder < 0; ++i) {
        if (nodes[i]->_parent == this) nodes[i]->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < count; ++i) {
        // A child removed earlier in this walk is still alive through the snapshot, but is no
        // longer drawn here.
        if (nodes[i]->_parent == this) nodes[i]->visit(renderer, world);
    }
}

void Node::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    (void)renderer;
    (void)nodeToWorld;
}

} // namespace engine
