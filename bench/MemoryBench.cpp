// Memory of a real run, as the desktop host plays it: the resident memory at the first battle
// frame (the first frame in which the battle screen is on stage and takes touches) against the
// pictures that frame draws, and the peak resident memory over a ten-stage run of the built-in
// player. One run per process (the caches are process-wide): scripts/bench runs each case in a
// process of its own, the window cases under xvfb-run.
//
//   MemoryBench --benchmark_filter=BM_FirstBattleFrame/software
//   xvfb-run -a MemoryBench --benchmark_filter=BM_TenStages/window
//
// Counters, in megabytes (2^20 bytes): residentMB (at the first battle frame), peakMB (the
// process's peak so far), drawnMB (the distinct textures the frame drew, RGBA), decodedMB and
// uploadedMB (what the engine holds: decoded pixels, and pixels a GPU backend holds), heldOverDrawn
// ((decoded + uploaded) / drawn).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_set>

#include "BattleProbe.h"
#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureMemory.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/App.h"
#include "host/CommandLine.h"
#include "support/TempDir.h"

namespace {

using battle_probe::battleIsInteractive;
using battle_probe::peakResidentMegabytes;

constexpr double kMiB = 1024.0 * 1024.0;

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / kMiB;
}

// Passes every call on and notes the distinct textures of each frame.
class DrawnTextures : public engine::RenderBackend {
public:
    explicit DrawnTextures(engine::RenderBackend* inner) : _inner(inner) {}
    engine::RenderBackend* inner() const { return _inner; }
    void setDesignSize(const engine::Size& size) override {
        RenderBackend::setDesignSize(size);
        _inner->setDesignSize(size);
    }
    void beginFrame() override {
        _textures.clear();
        _bytes = 0;
        _inner->beginFrame();
    }
    void drawBatch(const engine::DrawBatch& batch) override {
        if (batch.texture && _textures.insert(batch.texture).second)
            _bytes += double(batch.texture->getPixelsWide()) * batch.texture->getPixelsHigh() * 4;
        _inner->drawBatch(batch);
    }
    void endFrame() override { _inner->endFrame(); }
    bool prepareTexture(engine::Texture2D* texture, std::size_t& budgetBytes) override {
        return _inner->prepareTexture(texture, budgetBytes);
    }
    double bytes() const { return _bytes; }
    std::size_t count() const { return _textures.size(); }

private:
    engine::RenderBackend* _inner;
    std::unordered_set<engine::Texture2D*> _textures;
    double _bytes = 0;
};

host::Options runOptions(const std::string& renderer, const std::string& saveDir) {
    host::Options o;
    o.surface.headless = renderer != "window";
    if (renderer != "window") o.surface.renderer = renderer;
    o.save.dir = saveDir;
    o.autoplay.on = true;
    o.seedGiven = true;
    o.seed = 7;
    o.services.ads = "fill";
    o.services.adSeconds = 0.0;
    o.services.adSecondsGiven = true;
    o.quiet = true;
    return o;
}

// Runs the game until the first battle frame (stages < 0) or through the stages, sampling the
// memory after every frame.
void runGame(benchmark::State& state, const std::string& renderer, int stages) {
    testing_support::TempDir save;
    host::Options options = runOptions(renderer, save.path());
    options.autoplay.stages = stages;
    if (stages < 0) options.frames = 6000;
    engine::Director* director = engine::Director::getInstance();
    DrawnTextures* drawn = nullptr;
    bool first = false;
    double maxDecoded = 0, maxUploaded = 0, maxHeld = 0, maxDrawn = 0;
    const host::FrameHook sample = [&](std::uint64_t) {
        const double decoded = double(engine::TextureMemory::decodedBytes());
        const double uploaded = double(engine::TextureMemory::uploadedBytes());
        maxDecoded = std::max(maxDecoded, decoded);
        maxUploaded = std::max(maxUploaded, uploaded);
        maxHeld = std::max(maxHeld, decoded + uploaded);
        if (drawn) maxDrawn = std::max(maxDrawn, drawn->bytes());
        // MEMORY_TRACE=N: a line every N frames, to see where the memory goes.
        static const long every = std::getenv("MEMORY_TRACE") ? std::atol(std::getenv("MEMORY_TRACE")) : 0;
        if (every > 0 && director->getTotalFrames() % std::uint64_t(every) == 0)
            std::fprintf(stderr, "frame %llu resident %.1f decoded %.1f uploaded %.1f drawn %.1f\n",
                         static_cast<unsigned long long>(director->getTotalFrames()), residentMegabytes(),
                         decoded / kMiB, uploaded / kMiB, drawn ? drawn->bytes() / kMiB : 0.0);
        if (director->getTotalFrames() == 1) state.counters["firstFrameMB"] = residentMegabytes();
        if (!drawn) {
            drawn = new DrawnTextures(director->getRenderBackend());
            director->setRenderBackend(drawn);
            return true;
        }
        if (!first && battleIsInteractive(director->getRunningScene())) {
            first = true;
            state.counters["frame"] = double(director->getTotalFrames());
            state.counters["residentMB"] = residentMegabytes();
            state.counters["drawnMB"] = drawn->bytes() / kMiB;
            state.counters["drawnTextures"] = double(drawn->count());
            const double held =
                double(engine::TextureMemory::decodedBytes() + engine::TextureMemory::uploadedBytes());
            state.counters["decodedMB"] = double(engine::TextureMemory::decodedBytes()) / kMiB;
            state.counters["uploadedMB"] = double(engine::TextureMemory::uploadedBytes()) / kMiB;
            state.counters["heldOverDrawn"] = drawn->bytes() > 0 ? held / drawn->bytes() : 0.0;
            if (stages < 0) return false;
        }
        return true;
    };
    int status = 0;
    for (auto _ : state)
        status = host::runApp(options, "MemoryBench", sample);
    // The run's backend went with it; the director no longer draws through the wrapper.
    delete drawn;
    if (status != 0) state.SkipWithError("the run failed");
    if (!first) state.SkipWithError("no battle frame");
    state.counters["peakMB"] = peakResidentMegabytes();
    state.counters["maxDecodedMB"] = maxDecoded / kMiB;
    state.counters["maxUploadedMB"] = maxUploaded / kMiB;
    state.counters["maxHeldMB"] = maxHeld / kMiB;
    state.counters["maxDrawnMB"] = maxDrawn / kMiB;
}

void BM_FirstBattleFrame(benchmark::State& state, const char* renderer) {
    runGame(state, renderer, -1);
}
void BM_TenStages(benchmark::State& state, const char* renderer) {
    runGame(state, renderer, 10);
}

BENCHMARK_CAPTURE(BM_FirstBattleFrame, software, "software")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstBattleFrame, gl, "gl")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstBattleFrame, window, "window")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenStages, software, "software")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenStages, gl, "gl")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenStages, window, "window")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
