// Hits, critical hits, coin values and the bounds of a bullet's flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleHarness.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Bullet.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Obstacle.h"
#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "data/GameStatic.h"
#include "engine/scene/LabelBMFont.h"
#include "kit/WyUtils.h"

using battle_test::BattleHarness;

namespace {

// Damage of one real hit on the enemy.
double damageOfOneHit(BattleHarness& game) {
    GameMainLayer* battle = game.battle();
    game.clearObstacles();
    battle->getEnemy()->setHp(1e9);
    game.tap(game.firePoint());
    game.stepUntil([&] { return battle->getBullets().empty(); }, 600);
    return 1e9 - battle->getEnemy()->getHp();
}

// A coin of the tag lying still on the hero.
SpineModel* coinOnHero(GameMainLayer* battle, int tag) {
    battle->makeGoldDrops(1, tag, battle->getHero());
    SpineModel* coin = battle->getGoldDrops().back();
    ZoPhysics::sharedPhysics()->unbindNode(coin);
    coin->setPosition(battle->getHero()->getPosition());
    return coin;
}

} // namespace

// One game per case: each chance is a case of its own.
class BattleCrit : public ::testing::TestWithParam<int> {};

TEST_P(BattleCrit, CriticalHitsFollowTheCritChance) {
    const int percent = GetParam();
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    battle->setCritPercent(percent);
    int crits = 0;
    for (int i = 0; i < 200; ++i)
        crits += battle->isCrit();
    EXPECT_EQ(crits, percent * 2);
    const double power = game.save()->getWeaponPower(3001);
    EXPECT_DOUBLE_EQ(damageOfOneHit(game), percent == 100 ? 2 * power : power);
}

INSTANTIATE_TEST_SUITE_P(Chance, BattleCrit, ::testing::Values(0, 100));

// A bullet meeting an obstacle that sits on the enemy too hits only the obstacle, with its power times
// the obstacle buff of hero 1002 (plain power without the hero).
TEST(BattleHits, BulletMeetingAnObstacleSparesTheEnemy) {
    struct Case {
        const char* name;
        int heroLevel; // of hero 1002; 0: not owned
    } cases[] = {{"without hero 1002", 0}, {"with hero 1002 at level 3", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleHarness game([&](GamePersistence* save) {
            if (c.heroLevel == 0) return;
            save->getNewRole(1002);
            for (int level = 1; level < c.heroLevel; ++level)
                save->levelUpRole(1002);
        });
        GameMainLayer* battle = game.battle();
        const double buff = game.save()->getRoleHitObstacleBuff();
        if (c.heroLevel > 0) {
            ASSERT_GT(buff, 1.0) << "the hero's buff would not show";
        } else {
            ASSERT_EQ(buff, 1.0);
        }
        game.stepSeconds(1.1); // the stage panel has slid in
        ASSERT_FALSE(battle->getObstacleTeams().empty());
        ObstacleTeam* team = battle->getObstacleTeams().front();
        ASSERT_FALSE(team->getTeamers().empty());
        Obstacle* obstacle = team->getTeamers().front();
        const double hpBefore = obstacle->getHp();
        const double enemyHp = battle->getEnemy()->getHp();

        // A bullet right on the obstacle, which also sits on the enemy this frame.
        battle->makeBullet(battle->getHero(), 0.f);
        Bullet* bullet = battle->getBullets().back();
        // A weak shot: the shipped obstacles break at one full-power hit, which would hide the damage.
        bullet->setPower(0.25 * hpBefore / buff);
        const double damage = bullet->getPower() * buff;
        ASSERT_LT(damage, hpBefore) << "the obstacle would break and hide the damage";
        const engine::Rect rect = obstacle->getCollideRect();
        bullet->setPosition(battle->convertToNodeSpace(engine::Point(rect.getMidX(), rect.getMidY())));
        Enemy* enemy = battle->getEnemy();
        const engine::Rect enemyRect = enemy->getCollideRect();
        enemy->setPosition(enemy->getPosition() + bullet->getPosition() -
                           engine::Point(enemyRect.getMidX(), enemyRect.getMidY()));
        ASSERT_TRUE(enemy->getCollideRect().containsPoint(bullet->getPosition()));
        battle->update(0.f);

        EXPECT_TRUE(battle->getBullets().empty());
        EXPECT_NEAR(hpBefore - obstacle->getHp(), damage, 1e-6 * damage);
        EXPECT_EQ(battle->getEnemy()->getHp(), enemyHp);
    }
}

// Bullets are bounded by the top and both sides; below the screen they live on, but not forever.
TEST(BattleHits, BulletFlightBounds) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    game.clearObstacles();
    const float w = game.w();
    const float h = game.h();
    struct Case {
        float x, y;
        bool kept;
    };
    const Case cases[] = {
        {0.5f * w, 0.3f * h, true}, {w + 1.f, 0.3f * h, false},  {-w - 1.f, 0.3f * h, false},
        {0.5f * w, h + 1.f, false}, {0.5f * w, -0.5f * h, true}, {0.5f * w, -h - 1.f, false},
    };
    for (const Case& c : cases) {
        battle->makeBullet(battle->getHero(), 0.f);
        Bullet* bullet = battle->getBullets().back();
        bullet->retain();
        bullet->setPosition(c.x, c.y);
        battle->update(0.f);
        EXPECT_EQ(battle->getBullets().contains(bullet), c.kept) << c.x << "," << c.y;
        EXPECT_EQ(battle->getBullets().size(), battle->getStreaks().size());
        EXPECT_EQ(bullet->getParent() != nullptr, c.kept);
        bullet->release();
        while (!battle->getBullets().empty()) {
            battle->getBullets().back()->setPosition(0.5f * w, h + 10.f);
            battle->update(0.f);
        }
    }
}

// An edited save with the largest stage and power level: the game plays stage 150 with the weapon
// at its maximum power level, and every hit drops the maximum of coins.
TEST(BattleCoins, ATamperedSavePlaysWithinItsRanges) {
    BattleHarness game([](GamePersistence* save) {
        Json::Value base = save->baseInfo;
        base["curStage"] = 1e308;
        save->save("base_info", base);
        Json::Value weapons = save->weaponsInfo;
        weapons["3001"]["weaponPowerLevel"] = 2147483647;
        save->save("weapons_info", weapons);
        // The next start reads them.
        save->initLoad();
    });
    GameMainLayer* battle = game.battle();
    std::vector<std::string> labels;
    std::string shown;
    for (engine::LabelBMFont* label : game.findAll<engine::LabelBMFont>(battle->getStagePanel())) {
        labels.push_back(label->getString());
        shown += " " + label->getString();
    }
    for (const char* stage : {"150", "151"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), stage), labels.end()) << "labels:" << shown;

    game.clearObstacles();
    battle->getEnemy()->setHp(1e6);
    const double power = game.save()->getWeaponPower(3001);
    for (int shot = 0; shot < 3; ++shot) {
        game.tap(game.firePoint());
        game.stepUntil([&] { return battle->getBullets().empty(); }, 600);
    }
    const int perHit = game.save()->getWeaponDropGoldCounts(3001);
    EXPECT_EQ(perHit, GameStatic::getInstance()->weaponTable["3001"]["dropMax"].asInt())
        << "the weapon's drop maximum";
    EXPECT_EQ(battle->getDropTotal(), 3 * perHit);
    EXPECT_NEAR(1e6 - battle->getEnemy()->getHp(), 3 * power, 1e-6);
    EXPECT_GE(battle->getGoldDrops().size(), 1u);
}

TEST(BattleCoins, PickupValueByDropTag) {
    struct Case {
        int tag;
        int dropTotal;
        float obstacleDropBuff;
        double factor;
    };
    const Case cases[] = {
        {kDropEnemyHit, 10, 1.5f, 1.0}, {kDropObstacleHit, 10, 1.5f, 1.5}, {kDropWin, 10, 1.5f, 1.0},
        {kDropWin, 100, 1.5f, 1.2},     {kDropObstacleHit, 10, 1.0f, 1.0},
    };
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    const double value = GameStatic::getInstance()->getWeaponDropValue(3001);
    ASSERT_GT(value, 0.0);
    for (const Case& c : cases) {
        battle->setDropTotal(c.dropTotal);
        battle->setObstacleDropBuff(c.obstacleDropBuff);
        const double before = battle->getStageGold();
        coinOnHero(battle, c.tag);
        battle->update(0.f);
        EXPECT_TRUE(battle->getGoldDrops().empty()) << c.tag;
        EXPECT_NEAR(battle->getStageGold() - before, value * c.factor, 1e-6) << c.tag << " " << c.dropTotal;
    }
    EXPECT_EQ(battle->getGoldLabel()->getString(), RkGetFormatNumber(battle->getStageGold()));
}

// At most ten floating labels: further pickups still pay, silently. The coins are picked up a
// label's width apart, so that none adds to another's label.
TEST(BattleCoins, FloatingLabelsAreCappedAtTen) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    const double value = GameStatic::getInstance()->getWeaponDropValue(3001);
    const std::size_t soundsBefore = game.audio()->count("playEffect", "sound/eatGold.wav");
    for (int i = 0; i < 12; ++i) {
        battle->getHero()->setPositionX(60.f + 105.f * static_cast<float>(i));
        coinOnHero(battle, kDropEnemyHit);
        battle->update(0.f);
    }
    EXPECT_EQ(battle->getFloatingLabelCount(), 10);
    EXPECT_EQ(game.audio()->count("playEffect", "sound/eatGold.wav") - soundsBefore, 10u);
    EXPECT_NEAR(battle->getStageGold(), 12 * value, 1e-6);
    game.stepSeconds(1.2);
    EXPECT_EQ(battle->getFloatingLabelCount(), 0);
}

// A pile-up of coins at one place reads as one label with their sum, heard once; a coin there
// once that label is no longer fresh gets a label of its own.
TEST(BattleCoins, APileUpOfPickupsShowsOneSum) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    const double value = GameStatic::getInstance()->getWeaponDropValue(3001);
    const std::size_t soundsBefore = game.audio()->count("playEffect", "sound/eatGold.wav");
    for (int frame = 0; frame < 4; ++frame) {
        for (int i = 0; i < 3; ++i)
            coinOnHero(battle, kDropEnemyHit);
        battle->update(0.f);
    }
    ASSERT_EQ(battle->getFloatingLabelCount(), 1);
    EXPECT_EQ(battle->getFloatingGoldTexts(), std::vector<std::string>{"+" + RkGetFormatNumber(12 * value)});
    EXPECT_EQ(game.audio()->count("playEffect", "sound/eatGold.wav") - soundsBefore, 1u);
    EXPECT_NEAR(battle->getStageGold(), 12 * value, 1e-6);
    battle->getHero()->setSpeed(0.f);
    for (int i = 0; i < 30; ++i)
        battle->update(0.f);
    coinOnHero(battle, kDropEnemyHit);
    battle->update(0.f);
    EXPECT_EQ(battle->getFloatingLabelCount(), 2);
    EXPECT_EQ(game.audio()->count("playEffect", "sound/eatGold.wav") - soundsBefore, 2u);
}

// Showers by the stage's hit drops: none at 0, 6 coins at 10, the cap of 50 at 100.
TEST(BattleCoins, VictoryShowerSize) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    for (auto [total, coins] : {std::pair<int, std::size_t>{0, 0}, {10, 6}, {100, 50}}) {
        const std::size_t before = battle->getGoldDrops().size();
        battle->setDropTotal(total);
        battle->makeWinGoldDrops();
        EXPECT_EQ(battle->getGoldDrops().size() - before, coins) << total;
    }
}

TEST(BattleCoins, UncollectedCoinsExpireWithTheirBodies) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    const int bodies = BattleHarness::bodiesInPlay();
    battle->makeGoldDrops(5, kDropEnemyHit, battle->getEnemy());
    EXPECT_EQ(BattleHarness::bodiesInPlay(), bodies + 5);
    // Keep the hero away from the coins while they fall.
    battle->getHero()->setPositionY(-1000.f);
    game.stepSeconds(2.5);
    EXPECT_TRUE(battle->getGoldDrops().empty());
    EXPECT_EQ(BattleHarness::bodiesInPlay(), bodies);
}
