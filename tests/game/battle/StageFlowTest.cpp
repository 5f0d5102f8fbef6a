// A stage from first touch to its end, through real touches on the whole headless game.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "BattleHarness.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Bullet.h"
#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "data/GameStatic.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "kit/WyProgressBar.h"

using battle_test::BattleHarness;

namespace {

constexpr int kStageFrames = 60 * 60;

// Frames in which new victory coins appeared, watched over the given frames.
int showerFrames(BattleHarness& game, int frames) {
    std::set<SpineModel*> seen;
    int showers = 0;
    for (int i = 0; i < frames; ++i) {
        game.step();
        bool fresh = false;
        for (SpineModel* coin : game.battle()->getGoldDrops()) {
            if (coin->getTag() == kDropWin && seen.insert(coin).second) fresh = true;
        }
        showers += fresh;
    }
    return showers;
}

} // namespace

TEST(BattleStage, NewPlayerWinsTheFirstStageByHoldingTheFinger) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    ASSERT_NE(battle, nullptr);
    ASSERT_EQ(game.save()->getCurStage(), 1);
    const int magazine = battle->getHero()->getBulletsCnt();

    game.touchDown(game.firePoint());
    ASSERT_TRUE(game.stepUntil([&] { return battle->getBattleState() != Fighting; }, kStageFrames));

    EXPECT_EQ(battle->getBattleState(), Won);
    EXPECT_EQ(battle->getEnemy()->getHp(), 0.0);
    EXPECT_DOUBLE_EQ(battle->getHpBar()->getProgress(), battle->getHpBar()->getProgressMax());
    EXPECT_EQ(game.save()->getCurStage(), 2);
    EXPECT_EQ(game.analyticsCount("Stage_Win", "1"), 1);
    EXPECT_FALSE(battle->isFireRepeating());
    const int left = battle->getHero()->getBulletsCnt();
    EXPECT_GT(left, 0);
    std::printf("first stage won with %d of %d bullets left, %d hit drops\n", left, magazine,
                battle->getDropTotal());
    ASSERT_GT(battle->getDropTotal(), 0);

    EXPECT_EQ(showerFrames(game, 90), 5);

    // The held finger no longer fires, and a new touch fires nothing either.
    const int bulletsNow = battle->getHero()->getBulletsCnt();
    game.touchUp(game.firePoint());
    game.touchDown(game.firePoint());
    game.step(20);
    EXPECT_EQ(battle->getHero()->getBulletsCnt(), bulletsNow);
    game.touchUp(game.firePoint());
}

TEST(BattleStage, TheFirstStageSaysHowToPlayUntilTheFirstTouch) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    ASSERT_EQ(game.save()->getCurStage(), 1);
    ASSERT_NE(battle->getFireHint(), nullptr);
    EXPECT_EQ(battle->getFireHint()->getParent(), battle->getStagePanel());
    const std::vector<engine::LabelBMFont*> labels = game.findAll<engine::LabelBMFont>(battle->getFireHint());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "Hold to fire");
    game.step(120);
    EXPECT_NE(battle->getFireHint(), nullptr) << "it waits for the touch";

    // The touch that takes it away fires as any touch does.
    const int magazine = battle->getHero()->getBulletsCnt();
    game.touchDown(game.firePoint());
    game.step();
    EXPECT_EQ(battle->getFireHint(), nullptr);
    EXPECT_TRUE(game.findAll<engine::LabelBMFont>(battle->getStagePanel()).size() >= 1);
    for (engine::LabelBMFont* label : game.findAll<engine::LabelBMFont>(battle->getStagePanel()))
        EXPECT_NE(label->getString(), "Hold to fire");
    EXPECT_EQ(battle->getHero()->getBulletsCnt(), magazine - 1);
    game.touchUp(game.firePoint());
}

TEST(BattleStage, LaterStagesSayNothing) {
    BattleHarness game([](GamePersistence* save) { save->updateStatge(); });
    ASSERT_EQ(game.save()->getCurStage(), 2);
    EXPECT_EQ(game.battle()->getFireHint(), nullptr);
}

// The stage panel's sprites showing the boss ribbon.
std::size_t bossBanners(BattleHarness& game) {
    std::size_t count = 0;
    for (engine::Sprite* sprite : game.findAll<engine::Sprite>(game.battle()->getStagePanel()))
        count += sprite->isFrameDisplayed(
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bossBanner.png"));
    return count;
}

class BattleBossBanner : public ::testing::TestWithParam<int> {};

TEST_P(BattleBossBanner, ABossStageSaysSoAsItStartsAndOthersDoNot) {
    const int stage = GetParam();
    {
        BattleHarness game([stage](GamePersistence* save) {
            while (save->getCurStage() < stage)
                save->updateStatge();
        });
        const bool boss = GameStatic::getInstance()->isBossStage(stage);
        ASSERT_EQ(boss, stage == 10) << "the shipped tables make every tenth stage a boss";
        EXPECT_EQ(bossBanners(game), boss ? 1u : 0u) << stage;
        // It goes by itself, while the stage is still fought, and leaves the stage as it was.
        game.stepSeconds(4.0);
        EXPECT_EQ(bossBanners(game), 0u) << stage;
        EXPECT_EQ(game.battle()->getBattleState(), Fighting);
        EXPECT_EQ(game.save()->getCurStage(), stage);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, BattleBossBanner, ::testing::Values(9, 10));

// A boss stage over before its banner has gone (the magazine emptied at once) takes the banner
// with it: nothing of the fight shows behind the popups and the shop.
TEST(BattleBossBanner, GoesWhenTheStageEndsEarly) {
    BattleHarness game([](GamePersistence* save) {
        while (save->getCurStage() < 10)
            save->updateStatge();
    });
    ASSERT_EQ(bossBanners(game), 1u);
    game.battle()->getHero()->setBulletsCnt(0);
    game.step(3);
    ASSERT_EQ(game.battle()->getBattleState(), Lost);
    EXPECT_EQ(bossBanners(game), 0u);
}

// The magazine's last bullet is spent and its shots are on their way (a burst leaves the gun over
// the following frames): the stage ends only when the last shot is gone, won when it kills the
// enemy and lost otherwise.
struct LastVolleyCase {
    const char* name;
    int weaponId;
    std::size_t shots; // bullets one attack fires
    bool lastShotKills;
};

void PrintTo(const LastVolleyCase& c, std::ostream* os) {
    *os << c.name;
}

class BattleLastBullet : public ::testing::TestWithParam<LastVolleyCase> {};

TEST_P(BattleLastBullet, EndsOnlyWhenTheLastShotIsGone) {
    const LastVolleyCase& c = GetParam();
    {
        BattleHarness game([&](GamePersistence* save) {
            save->getNewWeapon(c.weaponId);
            save->changeWeapon(c.weaponId);
        });
        GameMainLayer* battle = game.battle();
        game.clearObstacles();
        battle->setCritPercent(0);
        Attacker* hero = battle->getHero();
        ASSERT_EQ(hero->getWeaponId(), c.weaponId);
        hero->setBulletsCnt(1);
        // Every shot of the volley is needed for the kill.
        const double power = game.save()->getWeaponPower(c.weaponId);
        battle->getEnemy()->setHp(c.lastShotKills ? power * (static_cast<double>(c.shots) - 0.5) : 1e9);

        // Kept alive, so that a new bullet never takes a freed one's address.
        engine::RefVector<Bullet> seen;
        auto noteShots = [&] {
            for (Bullet* bullet : battle->getBullets()) {
                if (!seen.contains(bullet)) seen.pushBack(bullet);
            }
        };
        game.tap(game.firePoint());
        noteShots();
        ASSERT_EQ(hero->getBulletsCnt(), 0);
        int frames = 0;
        while ((seen.size() < c.shots || !battle->getBullets().empty()) && frames < 600) {
            ASSERT_EQ(battle->getBattleState(), Fighting)
                << "ended with " << c.shots - seen.size() << " shots to come and "
                << battle->getBullets().size() << " in flight";
            game.step();
            noteShots();
            ++frames;
        }
        EXPECT_EQ(seen.size(), c.shots);
        EXPECT_GT(frames, 1);
        EXPECT_EQ(battle->getBattleState(), c.lastShotKills ? Won : Lost);
        if (c.lastShotKills) {
            EXPECT_EQ(battle->getEnemy()->getHp(), 0.0);
        }
    }
}

const LastVolleyCase kLastVolleys[] = {
    {"SingleKills", 3001, 1, true},        {"SingleMisses", 3001, 1, false},
    {"FanKills", 3004, 5, true},           {"FanMisses", 3004, 5, false},
    {"BurstKills", 3006, 5, true},         {"BurstMisses", 3006, 5, false},
    {"SmallGunBurstKills", 3010, 5, true}, {"ThrownBurstKills", 3011, 5, true},
};

INSTANTIATE_TEST_SUITE_P(Weapons, BattleLastBullet, ::testing::ValuesIn(kLastVolleys),
                         [](const ::testing::TestParamInfo<LastVolleyCase>& info) {
                             return info.param.name;
                         });

// A follower's burst counts too: it fires as the hero's last bullet lands and still wins the stage.
TEST(BattleStage, AFollowersBurstStillLeavingTheGunKeepsTheStageOpen) {
    BattleHarness game([](GamePersistence* save) {
        save->getNewRole(1002);
        save->getNewWeapon(3006);
    });
    GameMainLayer* battle = game.battle();
    game.clearObstacles();
    battle->setCritPercent(0);
    Attacker* hero = battle->getHero();
    ASSERT_EQ(battle->getFollowers().size(), 1u);
    Attacker* follower = battle->getFollowers().front();
    ASSERT_EQ(follower->getWeaponId(), 3006);
    hero->setBulletsCnt(1);
    GamePersistence* save = game.save();
    battle->getEnemy()->setHp(save->getWeaponPower(3001) + 4.5 * save->getWeaponPower(3006));

    // The bullet overlaps the enemy: the next frame's update takes it.
    auto heroBulletLandsNext = [&] {
        if (battle->getBullets().size() != 1) return false;
        Bullet* bullet = battle->getBullets().front();
        const engine::Size size = bullet->getContentSize();
        const engine::Rect rect(bullet->getPositionX() - size.width / 2,
                                bullet->getPositionY() - size.height / 2, size.width, size.height);
        return battle->getEnemy()->getCollideRect().intersectsRect(rect);
    };
    // Followers walk in from the right; off the screen their bullets would be gone at once.
    ASSERT_TRUE(game.stepUntil([&] { return follower->getPositionX() < 0.6f * game.w(); }, 300));
    game.tap(game.firePoint());
    ASSERT_EQ(hero->getBulletsCnt(), 0);
    ASSERT_TRUE(game.stepUntil(heroBulletLandsNext, 300));
    // What the follower's fire timer does; its first shot leaves two frames later.
    follower->attack();
    ASSERT_TRUE(game.stepUntil([&] { return battle->getBattleState() != Fighting; }, 600));
    EXPECT_EQ(battle->getBattleState(), Won);
    EXPECT_EQ(battle->getEnemy()->getHp(), 0.0);
}

// A lost stage is offered the bullet supply (the player gives it up, collects and leaves the shop)
// and the same stage comes back; nothing of the old stage stays behind.
TEST(BattleStage, LostStageIsPlayedAgain) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    battle->getHero()->setBulletsCnt(2);
    battle->getEnemy()->setHp(1e9);
    game.touchDown(game.firePoint());
    ASSERT_TRUE(game.stepUntil([&] { return battle->getBattleState() == Lost; }, kStageFrames));
    game.touchUp(game.firePoint());
    EXPECT_EQ(game.analyticsCount("Stage_Lose", "1"), 1);
    ASSERT_TRUE(game.playUntil([&] { return battle->getBattleState() == Fighting; }, 30 * 60));
    EXPECT_EQ(game.save()->getCurStage(), 1);
    EXPECT_EQ(battle->getHero()->getBulletsCnt(), game.save()->getWeaponBullets(3001));
    EXPECT_TRUE(battle->getGoldDrops().empty());
    EXPECT_TRUE(battle->getBullets().empty());
}

TEST(BattleStage, BulletSupplyResumesWithTwoBullets) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    battle->getHero()->setBulletsCnt(1);
    battle->getEnemy()->setHp(1e9);
    game.tap(game.firePoint());
    ASSERT_TRUE(game.stepUntil([&] { return battle->getBattleState() == Lost; }, kStageFrames));
    battle->bulletSupplied();
    EXPECT_EQ(battle->getBattleState(), Fighting);
    EXPECT_EQ(battle->getHero()->getBulletsCnt(), 2);
    EXPECT_EQ(battle->getAmmoLabel()->getString(), "x 2");
    EXPECT_TRUE(game.save()->getBulletSupplied());
}

// Many stages in a row: everything a stage creates goes away again, so the counts at the start of
// every stage are the same.
TEST(BattleStage, LongSessionReturnsToRestingCounts) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    int restingBodies = -1;
    std::size_t restingChildren = 0;
    int results = 0;
    bool holding = false;
    for (int frame = 0; frame < 12 * kStageFrames && results < 8; ++frame) {
        const bool fighting = battle->getBattleState() == Fighting;
        if (fighting && !holding) {
            // A new stage just began: compare with the first one.
            const int bodies = BattleHarness::bodyCount();
            const std::size_t children = battle->getChildrenCount();
            if (restingBodies < 0) {
                restingBodies = bodies;
                restingChildren = children;
            } else {
                EXPECT_EQ(bodies, restingBodies) << "after " << results << " stages";
                EXPECT_EQ(children, restingChildren) << "after " << results << " stages";
            }
            EXPECT_TRUE(battle->getBullets().empty());
            EXPECT_TRUE(battle->getStreaks().empty());
            EXPECT_TRUE(battle->getGoldDrops().empty());
            EXPECT_EQ(battle->getFloatingLabelCount(), 0);
            game.touchDown(game.firePoint());
            holding = true;
            continue;
        }
        if (!fighting && holding) {
            game.touchUp(game.firePoint());
            holding = false;
            ++results;
            continue;
        }
        game.answerPopups();
        game.step();
    }
    EXPECT_GE(results, 8);
    EXPECT_GE(game.save()->getCurStage(), 3);
}
