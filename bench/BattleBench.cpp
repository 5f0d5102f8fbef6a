// The battle screen's own frame in a busy stage: five followers firing, 150 bullets in flight and
// 250 coins, on the first stage of each obstacle arrangement. Every case builds its stage anew
// and starts the random source over, so that a case measures the same frames in every run.
#include <benchmark/benchmark.h>

#include "Game/ScreenGameLayer/UI/MainLayer/ZoPhysics.h"
#include "WorstBattle.h"
#include "engine/scene/ParticleSystem.h"

namespace {

using worst_battle::game;
using worst_battle::topUp;

// The first stage of the arrangement, after frames enough for its bullets and coins to spread.
void startBusyStage(int type) {
    worst_battle::startStage(worst_battle::firstStageOfType(type));
    for (int i = 0; i < 60; ++i) {
        topUp();
        engine::Director::getInstance()->mainLoop();
    }
}

void reportScene(benchmark::State& state) {
    GameMainLayer* battle = game().battle();
    state.counters["stage"] = GamePersistence::getInstance()->getCurStage();
    state.counters["followers"] = static_cast<double>(battle->getFollowers().size());
    state.counters["obstacleTeams"] = static_cast<double>(battle->getObstacleTeams().size());
    state.counters["bullets"] = static_cast<double>(battle->getBullets().size());
    state.counters["coins"] = static_cast<double>(battle->getGoldDrops().size());
}

// Whole frames on the null backend.
void BM_BattleFrame(benchmark::State& state) {
    startBusyStage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        state.ResumeTiming();
        engine::Director::getInstance()->mainLoop();
    }
    reportScene(state);
}
BENCHMARK(BM_BattleFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// The same stage (arrangement 4), split: the battle screen's own frame step (the world stepped
// before it, untimed), the drawing of the scene, the physics step.
void BM_BattleUpdateOnly(benchmark::State& state) {
    startBusyStage(4);
    GameMainLayer* battle = game().battle();
    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    physics->stop();
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        physics->_step(1.f / 60.f);
        state.ResumeTiming();
        battle->update(1.f / 60.f);
    }
    physics->start();
    reportScene(state);
}

void BM_BattleVisitOnly(benchmark::State& state) {
    startBusyStage(4);
    topUp();
    for (auto _ : state)
        worst_battle::drawRunningScene();
    reportScene(state);
}

void BM_PhysicsStepOnly(benchmark::State& state) {
    startBusyStage(4);
    topUp();
    for (auto _ : state)
        ZoPhysics::sharedPhysics()->_step(1.f / 60.f);
    reportScene(state);
}

void BM_StreakCreate(benchmark::State& state) {
    game();
    for (auto _ : state) {
        engine::Node* p = engine::ParticleSystem::create("effect/streak_3001.plist");
        benchmark::DoNotOptimize(p);
        state.PauseTiming();
        engine::AutoreleasePool::getInstance()->clear();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_BattleUpdateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleVisitOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreakCreate)->Unit(benchmark::kMicrosecond);
