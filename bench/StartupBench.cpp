// Start-up: from the host's start of the game to the first frame in which the battle screen is on
// stage and takes touches, cold, as the desktop host runs it (null backend, recording audio, a
// fresh save). The caches are process-wide, so each process measures one start: scripts/bench runs
// the program several times and takes the median. The advertisement wait is left out: the host
// announces a loaded advertisement at once. Then every sprite sheet is loaded and the peak resident
// memory of the process is read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BattleProbe.h"
#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/GameRun.h"
#include "host/Surface.h"
#include "host/services/HostServiceSetup.h"
#include "support/TempDir.h"

namespace {

using battle_probe::battleIsInteractive;
using battle_probe::peakResidentMegabytes;

void BM_ColdStartToBattle(benchmark::State& state) {
    testing_support::TempDir save;
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(414, 736);
    engine::AudioEngine::getInstance()->useRecordingBackend();

    host::RunConfig config;
    config.assetPaths = {SWINGSHOT_ASSETS_DIR};
    config.saveDir = save.path();
    host::ServiceChoice services;
    services.adSeconds = 0.0;
    config.services = host::hostServiceOptionsFor(services, true);
    host::GameRun run(std::move(config));
    host::BlankSurface surface;

    int frames = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        std::string error;
        if (!run.openSave(&error) || !run.start(surface, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        // Headless frames are not paced: the logo's short load delay costs only its frames.
        while (!battleIsInteractive(director->getRunningScene()) && frames < 6000) {
            run.step();
            ++frames;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(took.count());
    }
    state.counters["frames"] = frames;
    state.counters["startPeakMB"] = peakResidentMegabytes();

    // Every sheet, as the shop and the popups would add them.
    std::error_code error;
    int sheets = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(SWINGSHOT_ASSETS_DIR) + "/TP", error)) {
        if (entry.path().extension() != ".plist") continue;
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("TP/" +
                                                                         entry.path().filename().string());
        ++sheets;
    }
    state.counters["sheets"] = sheets;
    state.counters["peakMB"] = peakResidentMegabytes();
}
BENCHMARK(BM_ColdStartToBattle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
