/*
 * Checks what an enemy shows when it is idle, hit, winning or beaten, using the current enemy of
 * the save. Each test hangs one enemy on a panel of its own, because hit effects join the enemy's
 * parent and can be counted there. Tests then step the harness by an animation's own length to see
 * what follows it.
 */
#include "Game/ScreenGameLayer/UI/MainLayer/Enemy.h"
#include "BattleModelsFixture.h"
#include "engine/scene/ParticleSystem.h"

using battle_test::BattleModels;
using battle_test::currentAnimation;
using engine::Point;
using engine::Rect;

namespace {
constexpr int kGun = 3001;

// The enemy is the panel's only child at first, so a child count of 1 means that no effect is
// left.
Enemy* hangEnemy(kit_test::GameHarness& h) {
    engine::Node* panel = engine::Node::create();
    h.stage()->addChild(panel);
    Enemy* enemy = Enemy::create(GamePersistence::getInstance()->getCurEnemyId());
    enemy->setPosition(621, 1500);
    panel->addChild(enemy);
    return enemy;
}
} // namespace

TEST_F(BattleModels, EnemyStartsIdleWithTheStagesHitPoints) {
    Enemy* enemy = hangEnemy(h);
    EXPECT_DOUBLE_EQ(enemy->getHp(), GamePersistence::getInstance()->getCurEnemyHp());
    EXPECT_GT(enemy->getHp(), 0.0);
    // Starts false, so a true below can only come from the playing track.
    bool loop = false;
    EXPECT_EQ(currentAnimation(enemy->getModel()->getSkeleton(), &loop), "daiji");
    EXPECT_TRUE(loop);
    EXPECT_EQ(enemy->getRoleId(), GamePersistence::getInstance()->getCurEnemyId());
}

TEST_F(BattleModels, HitsDuringTheHitAnimationShowNothing) {
    Enemy* enemy = hangEnemy(h);
    enemy->playBeatenAnimation(kGun);
    EXPECT_TRUE(enemy->isHit());
    EXPECT_EQ(currentAnimation(enemy->getModel()->getSkeleton()), "hit");
    // Counted after the first hit, whose effects are already on the panel; the three further hits
    // must add nothing.
    const std::size_t children = enemy->getParent()->getChildrenCount();
    for (int i = 0; i < 3; ++i)
        enemy->playBeatenAnimation(kGun);
    EXPECT_EQ(enemy->getParent()->getChildrenCount(), children);
    EXPECT_EQ(h.effectCount("sound/3001_hit.wav"), 1u);
    EXPECT_EQ(h.commandCount("vibrateShot"), 1u);

    // Back to idle when "hit" ends; then a hit shows again.
    float hitTime = enemy->getModel()->getTimeWithAnimationName("hit");
    ASSERT_GT(hitTime, 0.f);
    // The extra 0.1 s carries the clock past the end of "hit", where the enemy turns idle.
    h.stepSeconds(hitTime + 0.1);
    EXPECT_FALSE(enemy->isHit());
    EXPECT_EQ(currentAnimation(enemy->getModel()->getSkeleton()), "daiji");
    enemy->playBeatenAnimation(kGun);
    EXPECT_EQ(h.effectCount("sound/3001_hit.wav"), 2u);

    // The hit circle and the frame effect leave the panel again.
    h.stepSeconds(2);
    EXPECT_EQ(enemy->getParent()->getChildrenCount(), 1u);
}

TEST_F(BattleModels, EnemyCollisionRectangleFollowsTheModelsBox) {
    Enemy* enemy = hangEnemy(h);
    engine::Size box = enemy->getModel()->getBoundingBox().size;
    ASSERT_GT(box.width, 0.f);
    EXPECT_EQ(enemy->getContentSize(), box);
    // The box is centred on x and raised by a tenth of its width, not its height: a 200 by 300 box
    // would start at (521, 1520).
    EXPECT_EQ(enemy->getCollideRect(),
              Rect(621 - 0.5f * box.width, 1500 + 0.1f * box.width, box.width, box.height));
}

TEST_F(BattleModels, LostStageGloatsUntilResumed) {
    Enemy* enemy = hangEnemy(h);
    // Method and animation take opposite sides: the enemy's win plays "lose", and its defeat
    // brings up "winner".
    enemy->playWinAnimation();
    bool loop = false;
    EXPECT_EQ(currentAnimation(enemy->getModel()->getSkeleton(), &loop), "lose");
    EXPECT_TRUE(loop);
    enemy->stay();
    EXPECT_EQ(currentAnimation(enemy->getModel()->getSkeleton()), "daiji");
}

TEST_F(BattleModels, AHitAtTheWinKeepsShakingUnderTheVictoryEffect) {
    Enemy* enemy = hangEnemy(h);
    enemy->playBeatenAnimation(kGun);
    // Called with no step since the hit, so "hit" is still running when the defeat begins.
    enemy->playLoseAnimation();
    EXPECT_TRUE(enemy->isDefeated());
    ASSERT_NE(enemy->getWinnerModel(), nullptr);
    EXPECT_EQ(enemy->getWinnerModel()->getParent(), enemy);
    EXPECT_EQ(currentAnimation(enemy->getWinnerModel()->getSkeleton()), "winner");

    h.stepSeconds(enemy->getModel()->getTimeWithAnimationName("hit") + 0.1);
    bool loop = false;
    // A defeated enemy does not go back to "daiji": "hit" now loops, although isHit() is already
    // false.
    EXPECT_EQ(currentAnimation(enemy->getModel()->getSkeleton(), &loop), "hit");
    EXPECT_TRUE(loop);
    EXPECT_FALSE(enemy->isHit());

    // Other events of the effect change nothing.
    enemy->eventTrigger(enemy->getWinnerModel(), "spark", 0, 0.f, "");
    EXPECT_TRUE(enemy->getModel()->isVisible());
}

TEST_F(BattleModels, BoomOfTheVictoryEffectShakesAndHidesTheMonster) {
    Enemy* enemy = hangEnemy(h);
    enemy->playLoseAnimation();
    SpineModel* winner = enemy->getWinnerModel();
    ASSERT_NE(winner, nullptr);
    // Taken after playLoseAnimation, so the one extra shake must come from the stepping below.
    const std::size_t shakes = h.commandCount("sysTermVibrate");
    // Played through to its end, the effect's own "boom" event does it.
    h.stepSeconds(winner->getTimeWithAnimationName("winner") + 0.1);
    EXPECT_FALSE(enemy->getModel()->isVisible());
    // The effect is a child of the enemy, so only the model may be hidden; hiding the enemy would
    // take the effect with it.
    EXPECT_TRUE(winner->isVisible());
    EXPECT_EQ(h.commandCount("sysTermVibrate"), shakes + 1);
}
