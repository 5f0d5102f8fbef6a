#include "shell/AppDelegate.h"

#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Director.h"
#include "kit/WySound.h"
#include "shell/WyAsync.h"
#include "shell/WyPlatformDelegate.h"
#include "shell/logoLayer.h"

// The key is a build setting; the build must hand it over.
#if !defined(SWINGSHOT_TEXTURE_KEY_0) || !defined(SWINGSHOT_TEXTURE_KEY_1) ||                                \
    !defined(SWINGSHOT_TEXTURE_KEY_2) || !defined(SWINGSHOT_TEXTURE_KEY_3)
#error "the texture archive key (SWINGSHOT_TEXTURE_KEY_0..3) is not set by the build"
#endif

namespace {
constexpr float kDesignWidth = 1242.f;
constexpr float kDesignHeight = 2208.f;
constexpr double kFrameInterval = 1.0 / 60.0;
} // namespace

AppDelegate* AppDelegate::_current = nullptr;

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    // Cleared only if it still points here, so destroying an older delegate does not drop a newer
    // one.
    if (_current == this) _current = nullptr;
}

AppDelegate* AppDelegate::current() {
    return _current;
}

bool AppDelegate::applicationDidFinishLaunching() {
    _current = this;
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    director->setAnimationInterval(kFrameInterval);
    engine::TextureCache::setArchiveKey(SWINGSHOT_TEXTURE_KEY_0, SWINGSHOT_TEXTURE_KEY_1,
                                        SWINGSHOT_TEXTURE_KEY_2, SWINGSHOT_TEXTURE_KEY_3);

    // A table the reader gives up on leaves nothing to play with; the host says which.
    if (!GameStatic::getInstance()->loadConfigs()) return false;
    // The save lives in the settings store of the writable directory; the host may have opened it.
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    if (!store->isOpen()) store->open(engine::FileUtils::getInstance()->getWritablePath());
    GamePersistence::getInstance()->initLoad();

    // Both must exist on the main loop before the host can deliver an event.
    WyAsync::sharedAsync();
    WyPlatformDelegate::sharedDelegate();

    director->runWithScene(logoLayer::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    WySound::getInstance()->stopMusic();
    WySound::getInstance()->setEffectVolume(0.f);
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    WySound* sound = WySound::getInstance();
    sound->resumeMusic();
    // The effect volume was set to 0 on leaving, so it must be set again here or effects would
    // stay silent.
    sound->setMusicVolume(static_cast<float>(GamePersistence::getInstance()->getMusicVolume()));
    sound->setEffectVolume(static_cast<float>(GamePersistence::getInstance()->getSoundVolume()));
}
