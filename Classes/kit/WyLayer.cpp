/*
 * Ties a layer's message subscriptions, touch registration and sprite sheet uses to its time on
 * stage and its lifetime. Entering the stage registers the list from subscriptions() and leaving
 * it unregisters the same list, while sheets stay in use until destruction. Touch settings are
 * plain fields read when the layer registers with the dispatcher or runs a hit test. Claiming a
 * touch works directly on the dispatcher's handlers, moving the touch from other holders to this
 * layer.
 */
#include "kit/WyLayer.h"

#include "engine/media/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/DrawNode.h"
#include "kit/WyResource.h"
#include "shell/WyMessageManager.h"

using engine::Point;
using engine::Rect;

WyLayer::WyLayer() = default;

WyLayer::~WyLayer() {
    // A layer may be destroyed without ever leaving the stage properly: make sure the
    // message bus can never call it again.
    WyMessageManager::getInstance()->removeAllObserversForTarget(this);
    WyResource* resources = WyResource::getInstance();
    // One release for each recorded use, duplicates included. The texture purge comes afterwards,
    // when these sheets no longer count as used by this layer.
    for (const std::string& sheet : _usedSheets)
        resources->unuseResource(sheet.c_str());
    _usedSheets.clear();
    engine::TextureCache::getInstance()->removeUnusedTextures();
}

bool WyLayer::init() {
    return engine::Layer::init();
}

void WyLayer::onEnter() {
    engine::Layer::onEnter();
    WyMessageManager* bus = WyMessageManager::getInstance();
    for (const MessageSubscription& s : subscriptions())
        bus->registerObserver(s.msgId, this, s.method);
}

void WyLayer::onExit() {
    WyMessageManager* bus = WyMessageManager::getInstance();
    // The list is built afresh here, so an override of subscriptions() must return the same
    // entries as it did in onEnter; one missing now would stay registered until the destructor
    // removes it.
    for (const MessageSubscription& s : subscriptions())
        bus->unregisterObserver(s.msgId, this, s.method);
    engine::Layer::onExit();
}

std::vector<MessageSubscription> WyLayer::subscriptions() const {
    return {};
}

// Only the field: the priority is handed over at the next registration.
void WyLayer::setTouchPriority(int priority) {
    _touchPriority = priority;
}

bool WyLayer::getIsSwallowTouch() const {
    return _isSwallowTouch;
}
void WyLayer::setIsSwallowTouch(bool swallow) {
    _isSwallowTouch = swallow;
}
Rect WyLayer::getConditionalTouchRect() const {
    return _conditionalTouchRect;
}
void WyLayer::setConditionalTouchRect(const Rect& rect) {
    _conditionalTouchRect = rect;
}
void WyLayer::doNothing(engine::Ref*) {}

void WyLayer::registerWithTouchDispatcher() {
    // Priority and swallow flag are passed as they stand now; the setters above only store, so a
    // later change does not reach this registration.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, _touchPriority,
                                                                               _isSwallowTouch);
}

bool WyLayer::touchBegan(engine::Touch*, engine::Event*) {
    return false;
}
void WyLayer::touchMoved(engine::Touch*, engine::Event*) {}
void WyLayer::touchEnded(engine::Touch*, engine::Event*) {}
void WyLayer::touchCancelled(engine::Touch*, engine::Event*) {}

bool WyLayer::isTouchInside(engine::Touch* touch) {
    return layerHitTest(touch);
}

bool WyLayer::layerHitTest(engine::Touch* touch) {
    if (!touch) return false;
    Point world = engine::Director::getInstance()->convertToGL(touch->getLocationInView());
    // This limit is compared in world coordinates, so it has to be tested before the point is
    // converted to node space. A default Rect switches it off.
    if (_conditionalTouchRect != Rect() && !_conditionalTouchRect.containsPoint(world)) return false;
    Point local = convertToNodeSpace(world);
    const engine::Size& size = getContentSize();
    Rect box(0.f, 0.f, size.width * getScaleX(), size.height * getScaleY());
    return box.containsPoint(local);
}

bool WyLayer::isVisibleInTree() const {
    for (const engine::Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

// The layer must already be registered as a targeted handler: otherwise the other holders are
// still cancelled, but nobody receives the touch.
void WyLayer::claimTouch(engine::Touch* touch) {
    if (!touch) return;
    // Copy: a cancelled handler may unregister while we walk.
    std::vector<engine::TargetedTouchHandler*> handlers =
        engine::Director::getInstance()->getTouchDispatcher()->getTargetedHandlers();
    for (engine::TargetedTouchHandler* handler : handlers) {
        auto& claimed = handler->getClaimedTouches();
        if (handler->getDelegate() == this) {
            claimed.insert(touch);
        } else if (claimed.count(touch)) {
            // The event passed is null, so touchCancelled overrides must not dereference it. The
            // touch is still in the handler's claimed set during the call and is erased
            // afterwards.
            handler->getDelegate()->touchCancelled(touch, nullptr);
            handler->getClaimedTouches().erase(touch);
        }
    }
}

// No touchCancelled is sent, so the caller has to reset any drag or press state of its own.
// Nothing is called back during the walk, so the list needs no copy.
void WyLayer::unclaimTouch(engine::Touch* touch) {
    if (!touch) return;
    for (engine::TargetedTouchHandler* handler :
         engine::Director::getInstance()->getTouchDispatcher()->getTargetedHandlers()) {
        if (handler->getDelegate() == this) handler->getClaimedTouches().erase(touch);
    }
}

void WyLayer::setDebugDraw() {
    auto* draw = engine::DrawNode::create();
    if (!draw) return;
    // The outline is fixed at the current content size; after a resize it is out of date, and a
    // second call adds another drawing on top.
    const engine::Size& size = getContentSize();
    Point corners[4] = {Point(0, 0), Point(size.width, 0), Point(size.width, size.height),
                        Point(0, size.height)};
    draw->drawPolygon(corners, 4, engine::Color4F(0.f, 0.f, 1.f, 0.5f), 1.f,
                      engine::Color4F(1.f, 0.f, 1.f, 1.f));
    addChild(draw, 10);
}

void WyLayer::use(const char* sheet) {
    if (!sheet) return;
    // Every call adds an entry, even for a sheet already listed, so that the destructor's releases
    // match the uses one for one.
    _usedSheets.emplace_back(sheet);
    WyResource::getInstance()->useResource(sheet);
}

// The sheet is left out of _usedSheets, which is why the destructor does not release it.
void WyLayer::useForever(const char* sheet) {
    if (!sheet) return;
    WyResource::getInstance()->useResource(sheet);
}
