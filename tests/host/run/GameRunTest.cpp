// The run core on its own: the start-up, the frame with its hooks and limit, what the host shows
// over the game, and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/SettingsStore.h"
#include "host/GameRun.h"
#include "host/Surface.h"
#include "host/services/HostServices.h"
#include "support/TempDir.h"

namespace {

// Counts what the run asks of it; draws nothing.
struct CountingSurface : host::Surface {
    engine::RenderBackend* backend() override { return nullptr; }
    // Counts the call before comparing, so begun includes the refused one: with openFrames = 2,
    // calls 1 and 2 return true and call 3 returns false.
    bool beginFrame() override { return ++begun <= openFrames; }
    void endFrame(std::uint64_t frame) override { ended.push_back(frame); }
    bool finish(std::string*) override { return ++finished > 0; }
    int begun = 0, finished = 0;
    int openFrames = 1000; // closed after this many
    std::vector<std::uint64_t> ended;
};

// Settings shared by the tests: a fixed seed and a save folder inside the caller's temporary
// directory, which must outlive the run. No frame limit is set here; a test that wants one adds
// it.
host::RunConfig configIn(const testing_support::TempDir& dir) {
    host::RunConfig config;
    config.assetPaths = {SWINGSHOT_ASSETS_DIR};
    config.saveDir = dir.file("save");
    config.seed = 7;
    host::HostServiceOptions services;
    // Loaded in 30 frames, then each advertisement shows for 30.
    services.adSeconds = 0.5;
    // Advertisement time is counted in game frames rather than real seconds, so the tests don't
    // depend on how fast the machine steps.
    services.frameClock = true;
    // Answers come on the thread that advances the frames, so no other thread touches the test's
    // state.
    services.threadless = true;
    config.services = services;
    return config;
}

TEST(GameRun, StepsUntilTheLimitThenEndsWithTheHooksAndLetsGo) {
    testing_support::TempDir dir;
    engine::AudioEngine::getInstance()->useRecordingBackend();
    host::RunConfig config = configIn(dir);
    config.frameLimit = 40;
    host::GameRun run(std::move(config));
    std::vector<std::uint64_t> hooked;
    int ends = 0;
    // push_back returns nothing, so the comma expression supplies the true that lets the run go
    // on.
    run.addFrameHook([&](std::uint64_t frame) { return hooked.push_back(frame), true; });
    run.addEndHook([&] { ++ends; });
    CountingSurface surface;
    std::string error;
    ASSERT_TRUE(run.openSave(&error)) << error;
    ASSERT_TRUE(run.start(surface, &error)) << error;
    EXPECT_TRUE(engine::SettingsStore::getInstance()->isOpen());
    int steps = 0;
    while (run.step())
        ++steps;
    // The step that reaches the limit still plays its frame but returns false: 39 true results and
    // one false make the 40 frames the surface saw.
    EXPECT_EQ(steps, 39) << "the last frame ends the run";
    EXPECT_FALSE(run.step()) << "no frame after the end";
    EXPECT_EQ(run.stopped(), host::GameRun::Stop::FrameLimit);
    ASSERT_EQ(surface.ended.size(), 40u);
    for (std::size_t i = 0; i < surface.ended.size(); ++i)
        EXPECT_EQ(surface.ended[i], i + 1);
    EXPECT_EQ(hooked, surface.ended);

    // The advertisement the services show is what the run's screen shows, until the run lets go.
    EXPECT_FALSE(run.screen().adShowing());
    // No step follows this request, so its 30 frames cannot run out and only finish can take the
    // advertisement down.
    host::HostServices::invoke("showRewardAds", "3");
    EXPECT_TRUE(run.screen().adShowing());
    EXPECT_GT(run.screen().adState().secondsLeft, 0.0);

    run.stopFrames();
    // Any line reported while finishing counts as a failure, besides a status other than 0.
    EXPECT_EQ(run.finish([](const std::string& line) { ADD_FAILURE() << line; }), 0);
    EXPECT_EQ(ends, 1) << "the end hooks run once";
    EXPECT_EQ(surface.finished, 1);
    EXPECT_FALSE(run.screen().adShowing());
    EXPECT_FALSE(host::HostServices::isInstalled());
    EXPECT_FALSE(engine::SettingsStore::getInstance()->isOpen());
}

TEST(GameRun, AHookEndsTheRunWithItsStatus) {
    testing_support::TempDir dir;
    engine::AudioEngine::getInstance()->useRecordingBackend();
    host::GameRun run(configIn(dir));
    // The hook returns true even in frame 3, so it is requestExit that ends the run and gives
    // finish its status of 4.
    run.addFrameHook([&](std::uint64_t frame) {
        if (frame == 3) run.requestExit(4);
        return true;
    });
    CountingSurface surface;
    std::string error;
    // The short circuit keeps start from running without an open save; error then holds the
    // message of whichever call failed.
    ASSERT_TRUE(run.openSave(&error) && run.start(surface, &error)) << error;
    while (run.step()) {
    }
    EXPECT_EQ(run.frame(), 3u);
    EXPECT_EQ(run.stopped(), host::GameRun::Stop::Hooks);
    EXPECT_EQ(run.finish([](const std::string&) {}), 4);
}

// A window closed before its frame: that frame is not run.
TEST(GameRun, AClosedSurfaceEndsTheRunBeforeItsFrame) {
    testing_support::TempDir dir;
    engine::AudioEngine::getInstance()->useRecordingBackend();
    host::GameRun run(configIn(dir));
    CountingSurface window;
    window.openFrames = 2;
    std::string error;
    ASSERT_TRUE(run.openSave(&error) && run.start(window, &error)) << error;
    while (run.step()) {
    }
    // The third beginFrame is refused, so the frame number stays at 2 and endFrame is not called a
    // third time.
    EXPECT_EQ(run.stopped(), host::GameRun::Stop::SurfaceClosed);
    EXPECT_EQ(run.frame(), 2u);
    EXPECT_EQ(window.ended.size(), 2u);
}

} // namespace
