/*
 * Launches the app in a harness and steps it frame by frame from the logo scene into the game. The
 * game is entered once loading is done and either a rewarded advertisement has been reported ready
 * or the wait for one has run out; the tests take these events in different orders. Two more tests
 * cover the audio when the app goes to the background and returns, and the regular saving of the
 * game time.
 */
#include <gtest/gtest.h>

#include "data/GamePersistence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Clock.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "shell/AppDelegate.h"
#include "shell/GameLayer.h"
#include "shell/WyPlatform.h"
#include "shell/logoLayer.h"
#include "support/LaunchHarness.h"

using engine::Director;

namespace {
// The real start-up from the start callback, with recording audio and a host that answers "true".
class StartupHarness : public testing_support::LaunchHarness {
public:
    bool onLogo() const { return findFirst<logoLayer>() != nullptr; }
    // The game layer is reached through a shared instance, so having one proves nothing; what
    // counts is that its parent is the running scene.
    bool inGame() const {
        engine::Scene* scene = runningScene();
        return scene && GameLayer::instance()->getParent() == scene;
    }
    // The host reports a rewarded advertisement ready, from its own thread's entry.
    void advertisementLoaded() { WyPlatformCallC("rewardAdsLoaded", ""); }
};

constexpr int kLoadFrame = 30;       // 0.5 s
constexpr int kFallbackFrames = 600; // 10 s
} // namespace

TEST(Startup, LogoSceneFirstWithTheDesignResolution) {
    StartupHarness h;
    EXPECT_EQ(AppDelegate::current(), &h.app());
    EXPECT_EQ(Director::getInstance()->getWinSize(), engine::Size(1242, 2208));
    EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
    h.step();
    EXPECT_TRUE(h.onLogo());
    EXPECT_FALSE(h.inGame());
}

TEST(Startup, AdvertisementReadyBeforeLoadingEntersRightAfterLoading) {
    StartupHarness h;
    h.step(2);
    h.advertisementLoaded();
    // Only 7 frames have passed, fewer than the 30 that loading takes, so the advertisement is
    // ready while loading is not. The 30 frames that follow carry the count to 37, past the end of
    // loading.
    h.step(5);
    logoLayer* logo = h.findFirst<logoLayer>();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->isAdReady());
    EXPECT_FALSE(logo->isLoaded());
    h.step(kLoadFrame);
    EXPECT_TRUE(h.inGame());
}

TEST(Startup, AdvertisementReadyAfterLoadingCancelsTheWait) {
    StartupHarness h;
    // After 35 frames loading is done, but the ten-second wait has hardly begun, so the logo must
    // still be showing. The report then has to bring the game up within 3 frames.
    h.step(kLoadFrame + 5);
    logoLayer* logo = h.findFirst<logoLayer>();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->isLoaded());
    EXPECT_EQ(h.app().current(), &h.app());
    h.advertisementLoaded();
    h.step(3);
    EXPECT_TRUE(h.inGame());
    // A late second report changes nothing.
    h.advertisementLoaded();
    h.step(3);
    EXPECT_TRUE(h.inGame());
}

TEST(Startup, WithoutAnAdvertisementTheGameStartsTenSecondsAfterLoading) {
    StartupHarness h;
    // The wait ends around frame 30 + 600 = 630. This stops at 625, still on the logo, and the
    // next step reaches 635, which leaves five frames of tolerance on either side.
    h.step(kLoadFrame + kFallbackFrames - 5);
    EXPECT_TRUE(h.onLogo());
    h.step(10);
    EXPECT_TRUE(h.inGame());
    EXPECT_EQ(GameLayer::instance()->getGameState(), kGameStateInGame);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->getRecordingBackend()->count(
                    "preloadEffect", "sound/buttonClick.wav") >= 1u);
    EXPECT_EQ(engine::AudioEngine::getInstance()->getRecordingBackend()->count("preloadMusic",
                                                                               "sound/state_main.mp3"),
              1u);
}

TEST(Startup, BackgroundStopsAndMutesForegroundRestoresTheSavedVolumes) {
    StartupHarness h;
    h.step();
    // Music is switched off in the save first, so the return to the foreground must give 0 for
    // music but 1 for effects. Setting both to full volume would fail.
    GamePersistence::getInstance()->setMusicStatus(false);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    Director::getInstance()->enterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.f);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    Director::getInstance()->enterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.f);
}

TEST(Startup, GameClockTicksEveryTwentySeconds) {
    StartupHarness h;
    h.step();
    auto gameTime = [] { return GamePersistence::getInstance()->load("base_info")["gameTime"].asInt64(); };
    // Later than the first start's stamp: the stored game time never moves backwards.
    const std::time_t start = engine::Clock::now() + 1000;
    engine::Clock::setFixedTime(start);
    GameLayer* root = GameLayer::instance();
    h.runScene(GameLayer::scene());
    root->beginGameTime();
    // Beginning a second time must leave the stored time and the rhythm of the ticks as they were.
    root->beginGameTime();
    EXPECT_EQ(gameTime(), start);
    // The clock is fixed and jumps by 100 s at once, but the save must not follow until the next
    // tick. That comes at 20 × 60 = 1200 frames: after 1198 the old time is still stored, after
    // 1201 the new one.
    engine::Clock::setFixedTime(start + 100);
    h.step(20 * 60 - 2);
    EXPECT_EQ(gameTime(), start);
    h.step(3);
    EXPECT_EQ(gameTime(), start + 100);
}
