// One battle frame (physics, update, skeletons, actions, visit with the null backend) in a busy
// stage: five followers firing, 150 bullets in flight and 250 coins, for each obstacle arrangement.
#include <benchmark/benchmark.h>

#include "Game/ScreenGameLayer/UI/MainLayer/Bullet.h"
#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "data/JsonRead.h"
#include "engine/media/TextureDecodeQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/battle/BattleHarness.h"

namespace {

constexpr std::size_t kBullets = 150;
constexpr std::size_t kCoins = 250;

// The first stage of the table with the obstacle arrangement.
int stageOfType(int type) {
    const Json::Value& stages = GameStatic::getInstance()->stageTable;
    for (int stage = 1; stage <= 150; ++stage) {
        if (jsonread::toInt(jsonread::member(jsonread::byId(stages, stage), "obstacleType")) == type)
            return stage;
    }
    return 1;
}

// Tops the stage up to the bullet and coin counts, spread over the lower screen.
void topUp(battle_test::BattleHarness& g) {
    GameMainLayer* battle = g.battle();
    const float w = g.w();
    const float h = g.h();
    Attacker* hero = battle->getHero();
    std::size_t n = 0;
    while (battle->getBullets().size() < kBullets) {
        battle->makeBullet(hero, 0.f);
        Bullet* bullet = battle->getBullets().back();
        bullet->setPosition(w * (0.1f + 0.8f * static_cast<float>(n % 30) / 30.f),
                            h * (0.15f + 0.3f * static_cast<float>(n / 30) / 5.f));
        ++n;
    }
    // Hits spill coins of their own: the extra ones go with the next frame, as expired coins do.
    const auto& coins = battle->getGoldDrops();
    for (std::size_t i = kCoins; i < coins.size(); ++i)
        coins[i]->setTag(kDropExpired);
    if (battle->getGoldDrops().size() < kCoins)
        battle->makeGoldDrops(static_cast<int>(kCoins - battle->getGoldDrops().size()), kDropEnemyHit,
                              battle->getEnemy());
}

// The game lives for the process, as in a real run: one for every case.
battle_test::BattleHarness& game() {
    static battle_test::BattleHarness* shared = new battle_test::BattleHarness([](GamePersistence* save) {
        for (int hero = 1002; hero <= 1006; ++hero)
            save->getNewRole(hero);
        for (int weapon = 3002; weapon <= 3006; ++weapon)
            save->getNewWeapon(weapon);
    });
    // The pictures the logo asked for are decoded before anything is measured.
    static const bool decoded = [] {
        engine::TextureDecodeQueue::getInstance()->waitUntilDecoded();
        return true;
    }();
    (void)decoded;
    return *shared;
}

void BM_BattleFrame(benchmark::State& state) {
    battle_test::BattleHarness& g = game();
    GameMainLayer* battle = g.battle();
    // The stage of the arrangement, built the way the shop starts the next one.
    battle->clearBattle();
    g.save()->baseInfo["curStage"] = stageOfType(static_cast<int>(state.range(0)));
    battle->newStage();
    g.stepSeconds(1.1); // the panels have slid in
    battle->getEnemy()->setHp(1e15);
    battle->getHero()->setBulletsCnt(1 << 30);
    for (Attacker* follower : battle->getFollowers())
        follower->followerBeginFire();
    for (auto _ : state) {
        state.PauseTiming();
        // Keep the hero off the coins so that they stay for the whole measurement.
        battle->getHero()->setPositionY(-5000.f);
        topUp(g);
        state.ResumeTiming();
        g.step();
    }
    state.counters["followers"] = static_cast<double>(battle->getFollowers().size());
    state.counters["obstacleTeams"] = static_cast<double>(battle->getObstacleTeams().size());
    state.counters["bullets"] = static_cast<double>(battle->getBullets().size());
    state.counters["coins"] = static_cast<double>(battle->getGoldDrops().size());
}

} // namespace

BENCHMARK(BM_BattleFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

namespace {

// The same stage, split: the battle screen's own frame step, and the drawing of the scene.
void BM_BattleUpdateOnly(benchmark::State& state) {
    battle_test::BattleHarness& g = game();
    GameMainLayer* battle = g.battle();
    for (auto _ : state) {
        state.PauseTiming();
        battle->getHero()->setPositionY(-5000.f);
        topUp(g);
        state.ResumeTiming();
        battle->update(1.f / 60.f);
    }
}

void BM_BattleVisitOnly(benchmark::State& state) {
    battle_test::BattleHarness& g = game();
    topUp(g);
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        engine::Renderer* renderer = director->getRenderer();
        renderer->beginFrame();
        director->getRunningScene()->visit(renderer, engine::AffineTransform::identity());
        renderer->endFrame();
    }
}

void BM_PhysicsStepOnly(benchmark::State& state) {
    battle_test::BattleHarness& g = game();
    topUp(g);
    for (auto _ : state)
        ZoPhysics::sharedPhysics()->_step(1.f / 60.f);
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
