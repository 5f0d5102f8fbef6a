/*
 * Checks the battle's shooters: how many bullets an attack sends out and when, what it costs the
 * magazine, where body and gun turn, and what a bullet takes over from its shooter. The tests add
 * a recording shooter through the fixture, step its harness and read the recorded offsets, one
 * entry per shot. Save data sits in a singleton, so the double-hit tests buy and level the role
 * before they add the shooter that is to profit from it.
 */
#include <cmath>

#include "BattleModelsFixture.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Bullet.h"

using battle_test::BattleModels;
using battle_test::RecordingAttacker;
using engine::Point;

namespace {
// Weapons of the shipped table by pattern.
constexpr int kSingleGun = 3001; // small gun, one bullet
constexpr int kThrown = 3002;    // no gun, spinning
constexpr int kFanGun = 3004;    // fan of five
constexpr int kBurstGun = 3006;  // burst of five
} // namespace

TEST_F(BattleModels, EachPatternSpendsOneBulletPerAttack) {
    struct Case {
        int weapon;
        // Shots out before any frame has passed. A burst has none yet, since its bullets come with
        // the following frames.
        std::size_t atOnce;
        std::vector<float> all;
    } cases[] = {
        {kSingleGun, 1, {0.f}},
        {kFanGun, 5, {-20.f, -10.f, 0.f, 10.f, 20.f}},
        {kBurstGun, 0, {0.f, 0.f, 0.f, 0.f, 0.f}},
    };
    for (const Case& c : cases) {
        RecordingAttacker* hero = addShooter(1001, c.weapon);
        ASSERT_EQ(hero->getFirePattern(), GameStatic::getInstance()->getBulletType(c.weapon));
        const int magazine = hero->getBulletsCnt();
        hero->attack();
        EXPECT_EQ(hero->offsets.size(), c.atOnce) << c.weapon;
        h.stepSeconds(0.05);
        // Asks for at least the immediate shots, or for the burst at least its first: a fan must
        // exceed 4, a burst 0. The condition keeps 0 - 1 from wrapping in the unsigned type.
        EXPECT_GT(hero->offsets.size(), c.atOnce > 0 ? c.atOnce - 1 : 0) << c.weapon;
        h.stepSeconds(0.3);
        // Compares the whole list in order, so a bullet too many fails just as one missing does.
        EXPECT_EQ(hero->offsets, c.all) << c.weapon;
        EXPECT_EQ(hero->getBulletsCnt(), magazine - 1) << c.weapon;
        hero->removeFromParent();
    }
}

TEST_F(BattleModels, BurstBulletsArriveOverAFifthOfASecond) {
    RecordingAttacker* hero = addShooter(1001, kBurstGun);
    hero->attack();
    std::vector<std::size_t> perFrame;
    for (int i = 0; i < 12; ++i) {
        h.step();
        perFrame.push_back(hero->offsets.size());
    }
    // 0.02 s apart: more than one frame passes before the last, and none after 0.1 s.
    EXPECT_LT(perFrame[1], 5u);
    // Entry i is the count after i + 1 steps, so this is the seventh frame. The last entry shows
    // that no sixth bullet follows.
    EXPECT_EQ(perFrame[6], 5u);
    EXPECT_EQ(perFrame.back(), 5u);
}

TEST_F(BattleModels, ABurstStartedDuringAnotherStillDeliversAllItsBullets) {
    RecordingAttacker* hero = addShooter(1001, kBurstGun);
    const int magazine = hero->getBulletsCnt();
    hero->attack();
    h.stepSeconds(0.05);
    // Comes 0.05 s into the first burst, which needs about 0.1 s. Both must finish, giving 5 + 5
    // shots, while the magazine pays per attack and drops by 2.
    hero->attack();
    h.stepSeconds(0.5);
    EXPECT_EQ(hero->offsets.size(), 10u);
    EXPECT_EQ(hero->getBulletsCnt(), magazine - 2);
    // A further wait shows that no timer is left running.
    h.stepSeconds(0.5);
    EXPECT_EQ(hero->offsets.size(), 10u);
}

TEST_F(BattleModels, AFollowerTakenOffTheStageCanStartFiringAgain) {
    RecordingAttacker* follower = addShooter(1002, kSingleGun, kAttackerFollower);
    // The stage may hold the only reference, so the test keeps its own across the removal and
    // gives it back once the stage owns the shooter again.
    follower->retain();
    follower->followerBeginFire();
    follower->removeFromParent();
    EXPECT_FALSE(follower->isFiring()) << "its timer went with the clean-up";
    h.stage()->addChild(follower);
    follower->release();
    follower->followerBeginFire();
    EXPECT_TRUE(follower->isFiring());
    // Even at the longest interval of 5 s this holds eight ticks, enough to expect a shot although
    // a tick does not always fire.
    h.stepSeconds(40);
    EXPECT_GT(follower->offsets.size(), 0u);
}

TEST_F(BattleModels, DoubleHitAddsAFreeVolleyEveryIntervalAttacks) {
    GamePersistence* save = GamePersistence::getInstance();
    save->getNewRole(1003);
    // Twin's interval shrinks with its level: 1100 - 100 per level, in hundreds.
    for (int i = 0; i < 8; ++i)
        save->levelUpRole(1003);
    RecordingAttacker* hero = addShooter(1003, kSingleGun);
    // Eight level-ups give 1100 - 800 = 300, hence 3; the tests that level up nine times get 2.
    ASSERT_EQ(hero->getDoubleHitInterval(), 3);
    const int magazine = hero->getBulletsCnt();

    std::vector<std::size_t> afterAttack, later;
    // Records the count right after each attack and again seven frames later. At attacks 3 and 6
    // the free shot is missing from the first count and present in the second: 3 becomes 4, and 7
    // becomes 8. Eight shots leave, but only six bullets are paid for.
    for (int i = 1; i <= 6; ++i) {
        hero->attack();
        afterAttack.push_back(hero->offsets.size());
        h.step(7);
        later.push_back(hero->offsets.size());
        h.step(5);
    }
    EXPECT_EQ(afterAttack, (std::vector<std::size_t>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(later, (std::vector<std::size_t>{1, 2, 4, 5, 6, 8}));
    EXPECT_EQ(hero->getBulletsCnt(), magazine - 6);
}

TEST_F(BattleModels, ExtraBurstRunsBesideTheNormalOne) {
    GamePersistence* save = GamePersistence::getInstance();
    save->getNewRole(1003);
    for (int i = 0; i < 9; ++i)
        save->levelUpRole(1003);
    RecordingAttacker* hero = addShooter(1003, kBurstGun);
    ASSERT_EQ(hero->getDoubleHitInterval(), 2);
    hero->attack();
    h.stepSeconds(0.2);
    hero->attack();
    h.stepSeconds(0.05);
    // The extra burst starts 0.1 s after the second attack while its normal burst still runs.
    h.stepSeconds(0.4);
    // Three bursts of five: one from the first attack, two from the second. Bursts sharing one
    // counter would lose shots here.
    EXPECT_EQ(hero->offsets.size(), 15u);
}

// The stage is not over while an attack's shots are still to leave the gun: the rest of a burst, or
// a double hit's extra volley that follows 0.1 s later.
TEST_F(BattleModels, ShotsToComeUntilTheAttacksLastShotHasLeft) {
    struct Case {
        int weapon;
        bool twin; // interval 2: the second attack brings the extra volley
        std::size_t shots;
    } cases[] = {
        // Without Twin first: owning it changes every shooter made afterwards.
        {kSingleGun, false, 2}, {kFanGun, false, 10}, {kBurstGun, false, 10},
        {kSingleGun, true, 3},  {kFanGun, true, 15},  {kBurstGun, true, 15},
    };
    GamePersistence* save = GamePersistence::getInstance();
    for (const Case& c : cases) {
        // The save lasts through the loop, so the role is bought once. The shooter itself stays
        // role 1001: owning 1003 is what brings the double hit.
        if (c.twin && !save->roleOwned(1003)) {
            save->getNewRole(1003);
            for (int i = 0; i < 9; ++i)
                save->levelUpRole(1003);
        }
        RecordingAttacker* hero = addShooter(1001, c.weapon);
        ASSERT_EQ(hero->getDoubleHitInterval(), c.twin ? 2 : -1) << c.weapon;
        EXPECT_FALSE(hero->hasShotsToCome());
        for (int attack = 0; attack < 2; ++attack) {
            hero->attack();
            for (int frame = 0; frame < 30; ++frame) {
                // Shots expected so far. The fan with Twin has 15 in all, 15 / 3 = 5 for the first
                // attack and the other ten for the second; without Twin both attacks give 5 of 10.
                const std::size_t due = attack == 0 ? c.shots / (c.twin ? 3 : 2) : c.shots;
                // Holds the answer to the recorded shots in both directions, from before the first
                // step on: true while one is missing, false as soon as the last is out.
                EXPECT_EQ(hero->hasShotsToCome(), hero->offsets.size() < due)
                    << c.weapon << (c.twin ? " with Twin" : "") << ", attack " << attack + 1 << ", frame "
                    << frame << ": " << hero->offsets.size() << " of " << due << " shots out";
                h.step();
            }
        }
        EXPECT_EQ(hero->offsets.size(), c.shots) << c.weapon;
        hero->removeFromParent();
    }
}

TEST_F(BattleModels, WithoutTwinThereIsNoDoubleHit) {
    RecordingAttacker* hero = addShooter(1001, kSingleGun);
    EXPECT_LE(hero->getDoubleHitInterval(), 0);
    for (int i = 0; i < 12; ++i) {
        hero->attack();
        h.stepSeconds(0.2);
    }
    EXPECT_EQ(hero->offsets.size(), 12u);
}

TEST_F(BattleModels, FollowersFireFreeAtAnIntervalDrawnOnce) {
    RecordingAttacker* follower = addShooter(1002, kSingleGun, kAttackerFollower);
    const int magazine = follower->getBulletsCnt();
    EXPECT_FLOAT_EQ(follower->getBodySprite()->getScale(), 0.8f);
    follower->followerBeginFire();
    ASSERT_TRUE(follower->isFiring());
    const float interval = follower->getFireInterval();
    EXPECT_TRUE(interval == 3.f || interval == 4.f || interval == 5.f) << interval;
    // Starting again while already firing must not draw a new interval. With three possible
    // values, five fresh draws would hardly all agree.
    for (int i = 0; i < 5; ++i) {
        follower->followerBeginFire();
        EXPECT_EQ(follower->getFireInterval(), interval);
    }
    // The extra 0.1 s makes sure the twentieth tick falls inside the wait.
    h.stepSeconds(interval * 20 + 0.1);
    // About one tick in two attacks; twenty ticks without a single shot would be a broken timer.
    EXPECT_GT(follower->offsets.size(), 2u);
    EXPECT_LT(follower->offsets.size(), 20u);
    // Followers shoot without spending bullets, however many shots went out.
    EXPECT_EQ(follower->getBulletsCnt(), magazine);

    follower->followerStopFire();
    const std::size_t shots = follower->offsets.size();
    // Covers at least two ticks at the longest interval, so a timer still running would have its
    // chance to fire.
    h.stepSeconds(12);
    EXPECT_EQ(follower->offsets.size(), shots);
    EXPECT_FALSE(follower->isFiring());
}

// The limit is inclusive: 125 turns, 126 does not. The turn comes before the step, so at speed 10
// a shooter at 125 walking left ends the same call at 135, not at 115.
TEST_F(BattleModels, WalkingTurns125PointsFromEitherEdge) {
    const float w = screenWidth();
    struct Case {
        float x;
        MOVE_DIRECTION before, after;
    } cases[] = {
        {125.f, MOVE_DIRECTION_LEFT, MOVE_DIRECTION_RIGHT},
        {126.f, MOVE_DIRECTION_LEFT, MOVE_DIRECTION_LEFT},
        {w - 125.f, MOVE_DIRECTION_RIGHT, MOVE_DIRECTION_LEFT},
        {w - 126.f, MOVE_DIRECTION_RIGHT, MOVE_DIRECTION_RIGHT},
        {0.5f * w, MOVE_DIRECTION_RIGHT, MOVE_DIRECTION_RIGHT},
    };
    for (const Case& c : cases) {
        RecordingAttacker* a = addShooter(1001, kSingleGun);
        a->setPosition(c.x, 287.f);
        a->setMoveDirection(c.before);
        a->move(Point(0.5f * w, 1500.f));
        EXPECT_EQ(a->getMoveDirection(), c.after) << c.x;
        float step = c.after == MOVE_DIRECTION_RIGHT ? a->getSpeed() : -a->getSpeed();
        EXPECT_FLOAT_EQ(a->getPositionX(), c.x + step) << c.x;
        a->removeFromParent();
    }
}

TEST_F(BattleModels, TheMiddleOfTheScreenCountsAsTheLeftHalf) {
    const float w = screenWidth();
    for (int weapon : {kSingleGun, kThrown}) {
        RecordingAttacker* a = addShooter(1001, weapon);
        // Without speed the shooter stays exactly on the tested point while move still works out
        // its pose.
        a->setSpeed(0.f);
        a->setPosition(0.5f * w, 287.f);
        a->move(Point(0.5f * w + 300.f, 1500.f));
        EXPECT_TRUE(a->getBodySprite()->isFlipX()) << weapon;
        EXPECT_TRUE(a->getWeaponSprite()->isFlipX()) << weapon;
        // Mirrored mount: the weapon stands at 1 - mount of the body's width.
        const float bodyWidth = a->getBodySprite()->getContentSize().width;
        // Share of the body's width at which the weapon is mounted. Mirrored, 0.56 becomes 0.44
        // and 0.57 becomes 0.43.
        const float mountX = weapon == kThrown ? 0.57f : 0.56f;
        EXPECT_NEAR(a->getWeaponSprite()->getPositionX(), bodyWidth * (1 - mountX), 1e-3) << weapon;
        // One point past the middle is enough to count as the right half, where nothing is
        // mirrored.
        a->setPosition(0.5f * w + 1.f, 287.f);
        a->move(Point(0.5f * w + 300.f, 1500.f));
        EXPECT_FALSE(a->getBodySprite()->isFlipX()) << weapon;
        EXPECT_NEAR(a->getWeaponSprite()->getPositionX(), bodyWidth * mountX, 1e-3) << weapon;
        a->removeFromParent();
    }
}

TEST_F(BattleModels, GunsAimAtThePointAndTheMuzzleLeansWithThem) {
    const float w = screenWidth();
    RecordingAttacker* right = addShooter(1001, kSingleGun);
    right->setSpeed(0.f);
    right->setPosition(0.8f * w, 287.f);
    right->move(Point(0.5f * w, 1500.f));
    // Right half: the gun turns anticlockwise towards the middle; the muzzle sits left of the mount.
    EXPECT_LT(right->getWeaponSprite()->getRotation(), 0.f);
    // The weapon's position is given in the body's space and has to be converted before it can be
    // compared with the muzzle.
    Point mount = right->getBodySprite()->convertToWorldSpace(right->getWeaponSprite()->getPosition());
    EXPECT_LT(right->getBulletPos().x, mount.x);
    EXPECT_GT(right->getBulletPos().y, mount.y);

    RecordingAttacker* left = addShooter(1001, kSingleGun);
    left->setSpeed(0.f);
    left->setPosition(0.2f * w, 287.f);
    left->move(Point(0.5f * w, 1500.f));
    EXPECT_GT(left->getWeaponSprite()->getRotation(), 0.f);
    mount = left->getBodySprite()->convertToWorldSpace(left->getWeaponSprite()->getPosition());
    EXPECT_GT(left->getBulletPos().x, mount.x);
}

TEST_F(BattleModels, SpeedFollowsTheSpeedBuff) {
    RecordingAttacker* a = addShooter(1001, kSingleGun);
    EXPECT_FLOAT_EQ(a->getSpeed(), 10.f);
    for (int i = 0; i < 10; ++i)
        GamePersistence::getInstance()->lvUpBuff("speedBuffLevel");
    // Makes the existing shooter take its speed from the new buff level; ten levels raise 10 to
    // 13.
    a->resetSpeed();
    EXPECT_FLOAT_EQ(a->getSpeed(), 13.f);
}

TEST_F(BattleModels, ChangingWeaponRefillsOnlyForAnotherWeapon) {
    RecordingAttacker* a = addShooter(1001, kSingleGun);
    const int full = a->getBulletsCnt();
    a->attack();
    // Choosing the weapon already in hand must not refill it, so the spent bullet stays spent.
    a->changeWeapon(kSingleGun);
    EXPECT_EQ(a->getBulletsCnt(), full - 1);
    a->changeWeapon(kFanGun);
    EXPECT_EQ(a->getBulletsCnt(), GamePersistence::getInstance()->getWeaponBullets(kFanGun));
    EXPECT_EQ(a->getFirePattern(), 2);
    // The body carries just the weapon and the shooter just the body, so a redraw may not leave
    // old sprites behind.
    EXPECT_EQ(a->getBodySprite()->getChildrenCount(), 1u);
    EXPECT_EQ(a->getChildrenCount(), 1u) << "the old body is gone";
    a->newStage();
    EXPECT_EQ(a->getBulletsCnt(), GamePersistence::getInstance()->getWeaponBullets(kFanGun));
}

TEST_F(BattleModels, ShotAnimationRunsOnceAtATimeAndSurvivesARedraw) {
    RecordingAttacker* a = addShooter(1001, kSingleGun);
    a->attack();
    a->attack();
    EXPECT_TRUE(a->isAttacking());
    // The second attack falls into the running animation: it adds a sound but no second animation
    // or vibration.
    EXPECT_EQ(h.commandCount("vibrateShot"), 1u);
    EXPECT_EQ(h.effectCount("sound/3001_fire.wav"), 2u);
    h.stepSeconds(0.3);
    EXPECT_FALSE(a->isAttacking());

    // A redraw in the middle of a shot drops the shot with its end call; the next one must still animate.
    a->attack();
    a->changeRole(1002);
    EXPECT_FALSE(a->isAttacking());
    a->attack();
    EXPECT_TRUE(a->isAttacking());
    // One for the first two attacks together, one for the attack cut off by the redraw, and one
    // for the attack after it.
    EXPECT_EQ(h.commandCount("vibrateShot"), 3u);
}

TEST_F(BattleModels, NamesOfBulletAndTrail) {
    RecordingAttacker* a = addShooter(1001, kFanGun);
    EXPECT_EQ(a->getBulletName(), "bullet_3004.png");
    EXPECT_EQ(a->getStreakName(), "effect/streak_3004.plist");
}

TEST_F(BattleModels, BulletsTakeTheirWeaponAndStartAtTheMuzzle) {
    const float w = screenWidth();
    for (int weapon : {kSingleGun, kThrown}) {
        RecordingAttacker* a = addShooter(1001, weapon);
        a->setPosition(0.7f * w, 287.f);
        a->move(Point(0.5f * w, 1500.f));
        Bullet* b = Bullet::createBullet(a);
        ASSERT_NE(b, nullptr);
        EXPECT_DOUBLE_EQ(b->getPower(), GamePersistence::getInstance()->getWeaponPower(weapon));
        EXPECT_EQ(b->getType(), GameStatic::getInstance()->getBulletType(weapon));
        EXPECT_EQ(b->getWeaponId(), weapon);
        EXPECT_GT(b->getContentSize().width, 0.f) << "the bullet's frame exists";
        Point muzzle = a->getBulletPos();
        b->setRotation(-15.f);
        EXPECT_FLOAT_EQ(b->getRotation(), -15.f);
        // The bullet passes its rotation on to its sprite, so the node's own angle, read past the
        // override, stays 0.
        EXPECT_FLOAT_EQ(b->engine::Node::getRotation(), 0.f) << "the node itself never turns";
        // A spinning bullet sits right on the muzzle, and its sprite does not take the flight
        // angle. Others are placed half their height below the muzzle: with a height of 40 and the
        // muzzle at 300, the bullet is at 280.
        if (b->isSpinning()) {
            EXPECT_EQ(b->getPosition(), muzzle);
            EXPECT_NE(b->getSprite()->getRotation(), -15.f);
        } else {
            EXPECT_FLOAT_EQ(b->getPositionY(), muzzle.y - 0.5f * b->getContentSize().height);
            EXPECT_FLOAT_EQ(b->getSprite()->getRotation(), -15.f);
        }
    }
    // Without a shooter there is no weapon to read, and the result is null.
    EXPECT_EQ(Bullet::createBullet(nullptr), nullptr);
}
