/*
 * Shows the logo, loads skeletons and sounds, then replaces the scene with the game's. Two
 * conditions open the game, the end of loading and the advertisement message, in either order:
 * beginLoad and gogogo each set their own flag and look at the other's, so whichever comes second
 * calls enterGameLayer. If the message stays away, a timer started after loading makes the same
 * call.
 */
#include "shell/logoLayer.h"

#include <string>

#include "data/GameStatic.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "kit/WySound.h"
#include "screens/ScreenPictures.h"
#include "shell/GameLayer.h"
#include "shell/WyMessageManager.h"

namespace {
constexpr float kLoadDelay = 0.5f;
// The longest wait for a rewarded advertisement after loading.
constexpr float kAdWaitFallback = 10.f;

const char* const kPreloadedEffects[] = {
    "sound/enemy_run.wav", "sound/enemyCry.wav", "sound/obstacle_hitted.wav", "sound/buttonClick.wav",
    "sound/closePop.wav",  "sound/eatGold.wav",  "sound/collection.wav",      "sound/bigWheel.wav",
};
} // namespace

engine::Scene* logoLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (logoLayer* layer = logoLayer::create()) scene->addChild(layer);
    return scene;
}

bool logoLayer::init() {
    // Not UILayer's initialisation: the logo takes no touches.
    if (!WyLayer::init()) return false;
    const engine::Size win = GameLayer::getScreenSize();
    if (engine::Sprite* logo = engine::Sprite::create("logo.png")) {
        logo->setPosition(engine::Point(win.width / 2, win.height / 2));
        addChild(logo);
    }
    // The first screens' pictures decode on the other cores while the logo shows.
    screen_pictures::prefetchStart();
    _loaded = false;
    _adReady = false;
    // The load runs within one call of beginLoad, so the half second leaves time for the logo to
    // appear first.
    scheduleOnce(&logoLayer::beginLoad, kLoadDelay);
    return true;
}

std::vector<MessageSubscription> logoLayer::subscriptions() const {
    return {hear(kMsgRewardAdLoaded, &logoLayer::gogogo)};
}

void logoLayer::beginLoad(float) {
    addSpineCache();
    preLoadMusicAndSound();
    _loaded = true;
    // The message may have come during the delay; gogogo then only set _adReady, and the game
    // opens here without the 10 s wait.
    if (_adReady) {
        enterGameLayer(0.f);
    } else {
        scheduleOnce(&logoLayer::enterGameLayer, kAdWaitFallback);
    }
}

void logoLayer::addSpineCache() {
    const Json::Value& names = GameStatic::getInstance()->spineCacheNames;
    if (!names.isArray()) return;
    for (Json::ArrayIndex i = 0; i < names.size(); ++i) {
        // Entries that are not strings are skipped one by one, so a bad name costs only its own
        // skeleton.
        if (!names[i].isString()) continue;
        engine::SkeletonDataCache::getInstance()->addSkeletonData(names[i].asString(), 1.0f);
    }
}

void logoLayer::preLoadMusicAndSound() {
    WySound* sound = WySound::getInstance();
    sound->loadMusic("sound/state_main.mp3");
    const Json::Value& weapons = GameStatic::getInstance()->weaponTable;
    // getMemberNames needs an object, hence the check. Each key names two files: "12" loads
    // sound/12_fire.wav and sound/12_hit.wav.
    if (weapons.isObject()) {
        for (const std::string& id : weapons.getMemberNames()) {
            sound->loadEffects(("sound/" + id + "_fire.wav").c_str());
            sound->loadEffects(("sound/" + id + "_hit.wav").c_str());
        }
    }
    for (const char* effect : kPreloadedEffects)
        sound->loadEffects(effect);
}

void logoLayer::gogogo(engine::Ref*) {
    _adReady = true;
    // Before loading ends this must return without touching the timers, since beginLoad may still
    // be scheduled. Afterwards the only timer this class has left is the fallback, which the next
    // line cancels.
    if (!_loaded) return;
    unscheduleAllSelectors();
    enterGameLayer(0.f);
}

void logoLayer::enterGameLayer(float) {
    // Once only: a late advertisement message must not build a second game scene.
    if (_entered) return;
    _entered = true;
    engine::Director::getInstance()->replaceScene(GameLayer::scene());
}
