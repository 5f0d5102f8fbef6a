// A busy frame: 3000 sprites from four sheets and 20 particle systems, drawn in the game's
// design resolution. Visit + batching with the null backend, and software drawing at 414 x 736.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BusyScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBackend.h"

using namespace engine;

namespace {

using busy_scene::BusyScene;

// The scene is built on the first call and shared by both benchmarks.
BusyScene& scene() {
    static BusyScene s;
    return s;
}

void BM_VisitAndBatch(benchmark::State& state) {
    NullBackend null;
    Renderer r;
    r.setDesignSize(Size(1242, 2208));
    r.setBackend(&null);
    for (auto _ : state)
        scene().frame(r);
    state.counters["drawCalls"] = double(r.lastFrameDrawCalls());
    state.counters["particles"] = double(scene().particles);
}
BENCHMARK(BM_VisitAndBatch)->Unit(benchmark::kMillisecond);

void BM_SoftwareDraw(benchmark::State& state) {
    SoftwareBackend surface(414, 736);
    surface.setThreadCount(unsigned(state.range(0)));
    Renderer r;
    // The design size is three times the 414 x 736 surface on both axes.
    r.setDesignSize(Size(1242, 2208));
    r.setBackend(&surface);
    for (auto _ : state)
        scene().frame(r);
    state.counters["drawCalls"] = double(r.lastFrameDrawCalls());
    // Saving happens after the timed loop, so it does not count towards the result.
    if (const char* out = std::getenv("RENDER_BENCH_PNG")) surface.savePng(out);
}
// Argument: worker threads for the rasteriser.
BENCHMARK(BM_SoftwareDraw)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
