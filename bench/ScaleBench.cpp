// How the worst battle frame grows with the work: 150 x S bullets with trails and 250 x S coins
// (S = 1, 2, 4, 8) on the stage with the most obstacles, five followers and the hero firing.
// Whole frames on the null backend; the physics step is timed apart from the rest of the frame
// (physicsMs, restMs, per frame). growth = the frame at S over the frame at 1, measured in the same
// run, alternating scales so that both see the same load.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Game/ScreenGameLayer/UI/MainLayer/ZoPhysics.h"
#include "WorstBattle.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FrameSplit {
    Clock::duration physics{};
    Clock::duration rest{};
    std::size_t frames = 0;
    double ms() const {
        return std::chrono::duration<double, std::milli>(physics + rest).count() /
               double(frames ? frames : 1);
    }
};

// One frame at the scale: topped up, the physics step first (where the scheduler runs it), then
// the rest of the frame. Kept out of line so a profiler can collect exactly this.
__attribute__((noinline)) void frameAt(std::size_t scale, FrameSplit& split) {
    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    worst_battle::topUp(scale);
    const Clock::time_point begin = Clock::now();
    physics->_step(1.f / 60.f);
    const Clock::time_point stepped = Clock::now();
    engine::Director::getInstance()->mainLoop();
    split.physics += stepped - begin;
    split.rest += Clock::now() - stepped;
    ++split.frames;
}

// Settles a scale: the coins and bullets of the scale spread as they would in play.
void settle(std::size_t scale, FrameSplit& discard) {
    for (int i = 0; i < 150; ++i)
        frameAt(scale, discard);
}

void BM_ScaledBattleFrame(benchmark::State& state) {
    const std::size_t scale = static_cast<std::size_t>(state.range(0));
    worst_battle::startWorstStage(4);
    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    physics->stop();
    FrameSplit unit, scaled, discard;
    for (auto _ : state) {
        // Ten frames at 1, ten at the scale, each after settling: the ratio is of one hour's load.
        state.PauseTiming();
        settle(1, discard);
        for (int i = 0; i < 10; ++i)
            frameAt(1, unit);
        settle(scale, discard);
        state.ResumeTiming();
        for (int i = 0; i < 10; ++i)
            frameAt(scale, scaled);
    }
    physics->start();
    const double frames = double(scaled.frames);
    state.counters["frameMs"] = scaled.ms();
    state.counters["physicsMs"] = std::chrono::duration<double, std::milli>(scaled.physics).count() / frames;
    state.counters["restMs"] = std::chrono::duration<double, std::milli>(scaled.rest).count() / frames;
    state.counters["frameAt1Ms"] = unit.ms();
    state.counters["growth"] = scaled.ms() / unit.ms();
    state.counters["physicsGrowth"] =
        (std::chrono::duration<double, std::milli>(scaled.physics).count() / frames) /
        (std::chrono::duration<double, std::milli>(unit.physics).count() / double(unit.frames));
    state.counters["bullets"] = double(worst_battle::game().battle()->getBullets().size());
    state.counters["coins"] = double(worst_battle::game().battle()->getGoldDrops().size());
}
BENCHMARK(BM_ScaledBattleFrame)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
