/*
 * Keeps one root layer alive across scenes and hosts the screen manager inside it. The first
 * instance() call runs init(), which records the window size and then sets state 3, and that state
 * builds the screens. Their layouts read the size back through getScreenSize(), so the order
 * matters. scene() moves this same layer into each new scene, while a state switch requested by
 * flag waits for the end of visit().
 */
#include "shell/GameLayer.h"

#include "data/GamePersistence.h"
#include "engine/actions/Actions.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "shell/ScreenUI.h"
#include "shell/WyPlatform.h"

using engine::Point;

namespace {
constexpr float kGameTimeTick = 20.f;
constexpr float kShakeTurn = 0.03f;
constexpr float kShakeFlash = 0.06f;
} // namespace

GameLayer* GameLayer::_shared = nullptr;

GameLayer* GameLayer::instance() {
    if (!_shared) {
        // Stored before init: building the screens below asks for the screen size.
        _shared = new GameLayer();
        _shared->init();
    }
    return _shared;
}

void GameLayer::destroyInstance() {
    GameLayer* layer = _shared;
    if (!layer) return;
    // Cleared before the teardown, so a getScreenSize() call made meanwhile falls back to the
    // window size instead of reading the dying layer.
    _shared = nullptr;
    // The screens and popups go with it.
    if (layer->getParent()) layer->removeFromParentAndCleanup(true);
    // Gives up the reference that new created in instance(); the parent's own reference is already
    // gone by then.
    layer->release();
}

engine::Size GameLayer::getScreenSize() {
    return _shared ? _shared->_screenSize : engine::Director::getInstance()->getWinSize();
}

engine::Scene* GameLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    GameLayer* layer = instance();
    // The layer outlives scenes: take it over from a previous one, timers kept.
    if (layer->getParent()) layer->removeFromParentAndCleanup(false);
    scene->addChild(layer);
    return scene;
}

bool GameLayer::init() {
    if (!WyLayer::init()) return false;
    _needChangGameState = false;
    _serverID.clear();
    _serverName.clear();
    _userId = 0;
    // Must be set before setGameState() below, which builds screens that lay themselves out by
    // this size.
    _screenSize = engine::Director::getInstance()->getWinSize();
    setKeypadEnabled(true);
    setGameState(kGameStateInGame);
    return true;
}

void GameLayer::setGameState(int state) {
    _gameState = state;
    if (state != kGameStateInGame) return;
    // Clearing comes before ScreenUI::instance(): if it destroys the old manager, that call builds
    // a fresh one rather than returning one about to go.
    removeAllChildrenWithCleanup(true);
    ScreenUI* screens = ScreenUI::instance();
    if (!screens) return;
    screens->initScreenUI();
    addChild(screens);
}

void GameLayer::beginGameTime() {
    // Stamped at once because the timer's first call comes only after a full interval.
    GamePersistence::getInstance()->updateGameTime();
    schedule(&GameLayer::updateGameTime, kGameTimeTick);
}

void GameLayer::updateGameTime(float) {
    GamePersistence::getInstance()->updateGameTime();
}

void GameLayer::createShake() {
    sysTermVibrate();
    if (engine::Sprite* flash = engine::Sprite::create("shake.png")) {
        flash->setPosition(Point(_screenSize.width / 2, _screenSize.height / 2));
        addChild(flash);
        // Four fades of 0.06 s last 0.24 s, as long as the eight turns of 0.03 s below. RemoveSelf
        // comes last so that repeated shakes leave no sprites behind.
        flash->runAction(engine::Sequence::create({
            engine::FadeOut::create(kShakeFlash),
            engine::FadeIn::create(kShakeFlash),
            engine::FadeOut::create(kShakeFlash),
            engine::FadeIn::create(kShakeFlash),
            engine::RemoveSelf::create(),
        }));
    }
    runAction(engine::Sequence::create({
        engine::RotateTo::create(kShakeTurn, 5.f),
        engine::RotateTo::create(kShakeTurn, 0.f),
        engine::RotateTo::create(kShakeTurn, -5.f),
        engine::RotateTo::create(kShakeTurn, 0.f),
        engine::RotateTo::create(kShakeTurn, 5.f),
        engine::RotateTo::create(kShakeTurn, 0.f),
        engine::RotateTo::create(kShakeTurn, -5.f),
        engine::RotateTo::create(kShakeTurn, 0.f),
    }));
}

float GameLayer::getScreenProportion() const {
    // A 1242 x 2208 screen gives about 1.78; a zero width gives 0 instead of a division by zero.
    return _screenSize.width > 0.f ? _screenSize.height / _screenSize.width : 0.f;
}

void GameLayer::removeAllResCache() {
    engine::FileUtils::getInstance()->purgeCachedEntries();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
}

void GameLayer::visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) {
    WyLayer::visit(renderer, parentToWorld);
    if (_needChangGameState) {
        // Lowered first, so a request raised during the switch survives to the next frame. State 0
        // is merely stored: setGameState() returns before touching the children.
        _needChangGameState = false;
        setGameState(0);
    }
}

void GameLayer::keyBackClicked() {}
void GameLayer::keyMenuClicked() {}
