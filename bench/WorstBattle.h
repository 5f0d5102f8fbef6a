#pragma once

// The worst battle frame the tables allow, as the frame benchmarks build it: every hero and
// weapon owned (five followers firing), the hero firing through a held touch, 150 bullets with
// trails and 250 coins, on the stage with the most obstacles of an arrangement.

#include <cstddef>

#include "Game/ScreenGameLayer/UI/MainLayer/Bullet.h"
#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "data/JsonRead.h"
#include "engine/media/TextureDecodeQueue.h"
#include "engine/platform/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/battle/BattleHarness.h"
#include "kit/WyUtils.h"

namespace worst_battle {

constexpr std::size_t kBullets = 150;
constexpr std::size_t kCoins = 250;

// Obstacles a stage row lays out: the ids, flat or in teams.
inline int obstacleCount(const Json::Value& ids) {
    if (!ids.isArray()) return 0;
    int n = 0;
    for (Json::ArrayIndex i = 0; i < ids.size(); ++i)
        n += ids[i].isArray() ? static_cast<int>(ids[i].size()) : 1;
    return n;
}

// The first stage of the table with the obstacle arrangement.
inline int firstStageOfType(int type) {
    const Json::Value& stages = GameStatic::getInstance()->stageTable;
    for (int stage = 1; stage <= 150; ++stage) {
        if (jsonread::toInt(jsonread::member(jsonread::byId(stages, stage), "obstacleType")) == type)
            return stage;
    }
    return 1;
}

// The stage of the arrangement with the most obstacles (the later one on a tie: more hit points).
inline int worstStageOfType(int type) {
    const Json::Value& stages = GameStatic::getInstance()->stageTable;
    int best = 1;
    int most = -1;
    for (int stage = 1; stage <= 150; ++stage) {
        const Json::Value& row = jsonread::byId(stages, stage);
        if (jsonread::toInt(jsonread::member(row, "obstacleType")) != type) continue;
        const int n = obstacleCount(jsonread::member(row, "obstacleIds"));
        if (n >= most) {
            most = n;
            best = stage;
        }
    }
    return best;
}

// The game lives for the process, as in a real run: every weapon and hero owned.
inline battle_test::BattleHarness& game() {
    static battle_test::BattleHarness* shared = new battle_test::BattleHarness([](GamePersistence* save) {
        for (int hero = 1002; hero <= 1006; ++hero)
            save->getNewRole(hero);
        for (int weapon = 3002; weapon <= 3006; ++weapon)
            save->getNewWeapon(weapon);
        // Today's login reward taken and no time away: no popup covers the battle.
        const int now = static_cast<int>(getCurrentSecTime());
        save->baseInfo["lastLoginRewardTime"] = now;
        save->baseInfo["gameTime"] = now;
    });
    // The logo asked for the pictures to be decoded ahead: that work (and its allocations, on other
    // threads) is over before anything is measured.
    static const bool decoded = [] {
        engine::TextureDecodeQueue::getInstance()->waitUntilDecoded();
        return true;
    }();
    (void)decoded;
    return *shared;
}

// Draws the running scene once: into the given backend for this frame only, or the director's own.
inline void drawRunningScene(engine::RenderBackend* into = nullptr) {
    engine::Director* director = engine::Director::getInstance();
    if (into) director->setRenderBackend(into);
    engine::Renderer* renderer = director->getRenderer();
    renderer->beginFrame();
    director->getRunningScene()->visit(renderer, engine::AffineTransform::identity());
    renderer->endFrame();
    if (into) director->setRenderBackend(nullptr);
}

// Builds the stage the way the shop starts the next one, slides the panels in and holds a
// finger down, so the hero fires every 0.2 s and the followers fire on their own. The random
// source starts over, so that the same stage plays the same every time.
inline void startStage(int stage) {
    battle_test::BattleHarness& g = game();
    GameMainLayer* battle = g.battle();
    g.touchUp(g.firePoint());
    battle->clearBattle();
    engine::Random::seed(7);
    g.save()->baseInfo["curStage"] = stage;
    battle->newStage();
    // Before the followers' first shots: the stage is not won meanwhile.
    battle->getEnemy()->setHp(1e15);
    battle->getHero()->setBulletsCnt(1 << 30);
    g.stepSeconds(1.1);
    g.touchDown(g.firePoint());
}

inline void startWorstStage(int type) {
    startStage(worstStageOfType(type));
}

// Tops the stage up to the bullet and coin counts (scale times the worst case's); extra coins go
// with the next frame, as expired coins do. Keeps the hero below the floor so the coins stay.
// Bullets stand in rows of 30 over the lower screen, the rows closer together at a larger scale.
inline void topUp(std::size_t scale = 1) {
    battle_test::BattleHarness& g = game();
    GameMainLayer* battle = g.battle();
    const float w = g.w();
    const float h = g.h();
    const std::size_t bullets = kBullets * scale;
    const std::size_t coinCount = kCoins * scale;
    const float rowStep = 0.06f / static_cast<float>(scale);
    battle->getHero()->setPositionY(-5000.f);
    std::size_t n = 0;
    while (battle->getBullets().size() < bullets) {
        battle->makeBullet(battle->getHero(), 0.f);
        battle->getBullets().back()->setPosition(w * (0.1f + 0.8f * static_cast<float>(n % 30) / 30.f),
                                                 h * (0.15f + rowStep * static_cast<float>(n / 30)));
        ++n;
    }
    const auto& coins = battle->getGoldDrops();
    for (std::size_t i = coinCount; i < coins.size(); ++i)
        coins[i]->setTag(kDropExpired);
    if (coins.size() < coinCount) {
        battle->makeGoldDrops(static_cast<int>(coinCount - coins.size()), kDropEnemyHit, battle->getEnemy());
        // A coin finds its texture when first drawn: that belongs to the frame that made it.
        drawRunningScene();
    }
}

} // namespace worst_battle
