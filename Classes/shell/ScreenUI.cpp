/*
 * Decides which full-screen layer is visible and tracks the popups above it. Stacked screens are
 * children of this layer, and pushing, raising or popping one updates both the stack and the
 * visibility flags. One separate current screen sits outside the stack, hidden by a push and shown
 * again once the stack is empty. Popups are children of GameLayer and are only listed here, so
 * both the list and the parent must be updated when one goes.
 */
#include "shell/ScreenUI.h"

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "engine/actions/Actions.h"
#include "shell/GameLayer.h"

using engine::Layer;
using engine::Point;

namespace {
constexpr int kPopupZOrder = 2;
constexpr float kShakeStep = 0.05f;
} // namespace

ScreenUI* ScreenUI::_shared = nullptr;

ScreenUI* ScreenUI::instance() {
    if (!_shared) {
        auto* screen = new ScreenUI();
        // A failed init leaves the shared pointer null, so the next call tries again.
        if (!screen->init()) {
            delete screen;
            return nullptr;
        }
        // The shared pointer holds no reference of its own: the caller has to add the manager to a
        // parent before the autorelease pool is drained. GameLayer::setGameState does so.
        screen->autorelease();
        _shared = screen;
    }
    return _shared;
}

ScreenUI::~ScreenUI() {
    engine::safeRelease(_currentScreen);
    // An instance that failed init is deleted without ever being the shared one, hence the
    // comparison.
    if (_shared == this) _shared = nullptr;
}

bool ScreenUI::init() {
    bool ok = WyLayer::init();
    _gameLayerChildren.clear();
    _screenStack.clear();
    _currentScreen = nullptr;
    _readdedScreen = nullptr;
    return ok;
}

void ScreenUI::initScreenUI() {
    GameMainLayer* battle = GameMainLayer::create();
    if (battle) addScreenUiChild(battle);
}

void ScreenUI::hideAllBut(Layer* shown) {
    for (Layer* screen : _screenStack)
        screen->setVisible(screen == shown);
    if (_currentScreen) _currentScreen->setVisible(false);
}

void ScreenUI::addScreenUiChild(Layer* layer) {
    if (!layer) return;
    // With a stack of A, B, C, raising A makes it B, C, A at once, while C stays visible until
    // completeRaise puts A back on stage and hides the others.
    if (_screenStack.contains(layer)) {
        // Raising: off the stage for one frame, back on top on the next.
        layer->retain();
        if (layer->getParent()) layer->removeFromParentAndCleanup(true);
        _readdedScreen = layer;
        scheduleOnce(&ScreenUI::completeRaise, 0.f);
        // Erasing and pushing again moves the layer to the top; the extra reference taken above
        // keeps it alive in between.
        _screenStack.eraseObject(layer);
        _screenStack.pushBack(layer);
        layer->release();
        return;
    }
    _screenStack.pushBack(layer);
    addChild(layer);
    hideAllBut(layer);
}

void ScreenUI::completeRaise(float) {
    Layer* layer = _readdedScreen;
    // Cleared before the checks, so a raise is completed at most once.
    _readdedScreen = nullptr;
    // The screen may have been popped while it was off the stage.
    if (!layer || !_screenStack.contains(layer)) return;
    if (!layer->getParent()) addChild(layer);
    hideAllBut(layer);
}

void ScreenUI::removeScreenUIChild(Layer* layer) {
    if (!layer) return;
    // A screen closing itself passes itself here, and leaving its parent and the stack may drop
    // the last other references. This one keeps it valid until the release below, after which it
    // is not touched.
    layer->retain();
    if (layer->getParent()) layer->removeFromParentAndCleanup(true);
    _screenStack.eraseObject(layer);
    if (_readdedScreen == layer) _readdedScreen = nullptr;
    layer->release();
    // From A, B, removing B shows A; removing A as well shows the current screen, if there is one.
    if (!_screenStack.empty()) {
        _screenStack.back()->setVisible(true);
    } else if (_currentScreen) {
        _currentScreen->setVisible(true);
    }
}

void ScreenUI::addGameLayerChild(Layer* layer) {
    if (!layer) return;
    // As a child of GameLayer the popup is unaffected when screens in this layer are hidden or
    // raised.
    GameLayer::instance()->addChild(layer, kPopupZOrder);
    _gameLayerChildren.pushBack(layer);
}

void ScreenUI::removeGameLayerChild(Layer* layer) {
    if (!layer) return;
    layer->retain();
    if (layer->getParent()) layer->removeFromParentAndCleanup(true);
    _gameLayerChildren.eraseObject(layer);
    layer->release();
}

void ScreenUI::removeAllGameLayerChildren() {
    engine::RefVector<Layer> popups;
    // The member list is emptied before anything is removed, so code run by a leaving popup can
    // change that list without disturbing this walk.
    popups.swap(_gameLayerChildren);
    for (Layer* popup : popups) {
        if (popup->getParent()) popup->removeFromParentAndCleanup(true);
    }
}

void ScreenUI::removeGameLayerByTag(int tag) {
    // A copy is walked because removeGameLayerChild erases from the member list.
    engine::RefVector<Layer> popups = _gameLayerChildren;
    for (Layer* popup : popups) {
        if (popup->getTag() == tag) removeGameLayerChild(popup);
    }
}

bool ScreenUI::isClearOnGamelayer() const {
    return _gameLayerChildren.empty();
}

void ScreenUI::closeScreenChildrens() {
    removeAllGameLayerChildren();
    engine::RefVector<Layer> screens;
    screens.swap(_screenStack);
    // A raise already scheduled then finds null and does nothing.
    _readdedScreen = nullptr;
    for (Layer* screen : screens) {
        if (screen->getParent()) screen->removeFromParentAndCleanup(true);
    }
    if (_currentScreen) _currentScreen->setVisible(true);
}

void ScreenUI::showScreen(Layer* layer) {
    if (!layer) return;
    // Showing the current screen again must not close it first. If the previous one has already
    // lost its parent, closeCurrentScreen does nothing and the assignment below replaces it.
    if (layer != _currentScreen) closeCurrentScreen();
    if (!layer->getParent()) addChild(layer);
    // Held while current, so a screen removed elsewhere never leaves a dangling pointer.
    engine::assignRetained(_currentScreen, layer);
}

bool ScreenUI::closeCurrentScreen() {
    if (!_currentScreen) return false;
    if (!_currentScreen->getParent()) return false;
    // The reference taken in showScreen keeps the screen valid through this removal, until the
    // release that follows.
    _currentScreen->removeFromParentAndCleanup(true);
    engine::safeRelease(_currentScreen);
    return true;
}

void ScreenUI::screenShakingOn() {
    // The moves are relative and add up to zero: the offset runs (5,5), (-5,-5), (0,0), (-5,5),
    // (5,-5), (0,0). Changing one step means balancing another, or each shake leaves the layer
    // displaced.
    GameLayer::instance()->runAction(engine::Sequence::create({
        engine::MoveBy::create(kShakeStep, Point(5, 5)),
        engine::MoveBy::create(kShakeStep, Point(-10, -10)),
        engine::MoveBy::create(kShakeStep, Point(5, 5)),
        engine::MoveBy::create(kShakeStep, Point(-5, 5)),
        engine::MoveBy::create(kShakeStep, Point(10, -10)),
        engine::MoveBy::create(kShakeStep, Point(-5, 5)),
    }));
}
