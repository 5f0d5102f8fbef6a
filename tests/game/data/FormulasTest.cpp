/*
 * Checks the formulas that turn saved levels and table rows into weapon values, role bonuses,
 * prices and stage enemies. Tests write levels straight into the save's JSON and compare the
 * getters with values worked out by hand. A weapon or hero absent from the save is not owned:
 * weapon values and upgrade prices then use level 1, while role buffs turn neutral.
 */
#include <string>

#include "DataFixture.h"

namespace {

class FormulasTest : public DataTest {
protected:
    // The base setup runs first; then the three tables are replaced by empty objects, so a test
    // owns just what it adds.
    void SetUp() override {
        DataTest::SetUp();
        save()->baseInfo = Json::Value(Json::objectValue);
        save()->herosInfo = Json::Value(Json::objectValue);
        save()->weaponsInfo = Json::Value(Json::objectValue);
    }
    static void ownWeapon(int id, int power, int bullet) {
        Json::Value& w = save()->weaponsInfo[std::to_string(id)];
        w["weaponPowerLevel"] = power;
        w["weaponBulletLevel"] = bullet;
    }
    static void ownHero(int id, int level) { save()->herosInfo[std::to_string(id)]["heroLevel"] = level; }
};

TEST_F(FormulasTest, WeaponValues) {
    // 3001: bulletType 1, power 10 + 2/level, bullets 20 + 3/level, drops 3 + 1/level up to 8.
    // 3002: bulletType 3 (power x5), bullets 30 + 5/level, drops 2 + 2/level up to 9.
    struct Case {
        int id, power, bullet; // 0: not owned
        double weaponPower;
        int bullets, drops;
    } cases[] = {
        {3001, 0, 0, 10, 20, 3}, {3001, 4, 1, 16, 20, 6}, {3001, 10, 3, 28, 26, 8},
        {3002, 0, 0, 50, 30, 2}, {3002, 4, 2, 56, 35, 8}, {3010, 1, 1, 37.5, 40, 4}, // fan: x5
        {3999, 0, 0, 0, 0, 0},
    };
    // At power 4, weapon 3001 gives 10 + 3 x 2 = 16 and drops 3 + 3 = 6; at 10 the drops would be
    // 12 but stop at 8. Bullet level 3 gives 20 + 2 x 3 = 26. The unknown id 3999 gives zeros.
    for (const Case& c : cases) {
        save()->weaponsInfo = Json::Value(Json::objectValue);
        if (c.power) ownWeapon(c.id, c.power, c.bullet);
        EXPECT_DOUBLE_EQ(save()->getWeaponPower(c.id), c.weaponPower) << c.id << " P" << c.power;
        EXPECT_EQ(save()->getWeaponBullets(c.id), c.bullets) << c.id << " B" << c.bullet;
        EXPECT_EQ(save()->getWeaponDropGoldCounts(c.id), c.drops) << c.id << " P" << c.power;
    }
}

TEST_F(FormulasTest, WeaponCapsAndFreeLevels) {
    struct Case {
        int power, bullet;
        bool powerMax, bulletMax, powerFree, bulletFree;
    } cases[] = {
        {5, 1, false, false, true, false},
        {6, 5, false, false, false, true},
        {10, 6, true, true, true, false},
        {11, 7, true, true, false, false},
    };
    // A cap counts as reached at or above its level. Free is separate from the cap: power 5 and 10
    // and bullet 5 are free, so power 10 is both free and at its cap.
    for (const Case& c : cases) {
        ownWeapon(3001, c.power, c.bullet); // caps 10 and 6
        EXPECT_EQ(save()->isPowerMaxLevel(3001), c.powerMax) << c.power;
        EXPECT_EQ(save()->isBulletMaxLevel(3001), c.bulletMax) << c.bullet;
        EXPECT_EQ(save()->isPoweLevelUpFree(3001), c.powerFree) << c.power;
        EXPECT_EQ(save()->isBulletLevelUpFree(3001), c.bulletFree) << c.bullet;
    }
    // An unowned weapon counts as level 1, which is never free.
    EXPECT_FALSE(save()->isPoweLevelUpFree(3002));
    EXPECT_FALSE(save()->isBulletLevelUpFree(3002));
}

TEST_F(FormulasTest, RoleBuffsOwnedAndNot) {
    // Without heroes the added amounts are 0 and the hit factor is 1, while double hits report -1
    // rather than 0.
    EXPECT_EQ(save()->getRoleGoldBuff(), 0);
    EXPECT_FLOAT_EQ(save()->getRoleHitObstacleBuff(), 1.0f);
    EXPECT_EQ(save()->getRoleDoubleHitTimes(), -1);
    EXPECT_EQ(save()->getRoleCritBuff(), 0);
    EXPECT_EQ(save()->getRoleObstacleDropBuff(), 0.0f);
    EXPECT_EQ(save()->getRoleDiscountBuff(), 0.0f);

    ownHero(1001, 4); // (4-1) x 5
    ownHero(1002, 3); // (100 + 2 x 25) / 100
    ownHero(1003, 7); // 250 / 100
    ownHero(1004, 2); // 450 / 100
    ownHero(1005, 3); // 1250 / 10000
    ownHero(1006, 3); // 600 / 10000
    EXPECT_EQ(save()->getRoleGoldBuff(), 15);
    EXPECT_EQ(save()->getRoleHitObstacleBuff(), 150 / 100.0f);
    // Whole-number results drop the fraction: 250 / 100 gives 2 here, and 450 / 100 gives 4 below.
    EXPECT_EQ(save()->getRoleDoubleHitTimes(), 2);
    EXPECT_EQ(save()->getRoleCritBuff(), 4);
    EXPECT_EQ(save()->getRoleObstacleDropBuff(), 1250 / 10000.0f);
    EXPECT_EQ(save()->getRoleDiscountBuff(), 0.06f);
}

TEST_F(FormulasTest, RoleGrowthAndText) {
    // The text drops trailing zeros, so 1.50 reads 1.5 and 2.00 reads 2; an unowned role shows its
    // level 1 value.
    struct Case {
        int id, level; // 0: not owned
        const char* text;
    } cases[] = {
        {1002, 2, "1.25"}, {1002, 3, "1.5"}, {1002, 5, "2"},
        {1004, 1, "3"},    {1004, 0, "3"},   {1005, 2, "11.25"},
    };
    for (const Case& c : cases) {
        save()->herosInfo = Json::Value(Json::objectValue);
        if (c.level) ownHero(c.id, c.level);
        EXPECT_STREQ(save()->getRoleGrowthStr(c.id), c.text) << c.id << " L" << c.level;
    }
    ownHero(1002, 2);
    EXPECT_EQ(save()->getRoleGrowth(1002), static_cast<double>(125 / 100.0f));
    ownHero(1002, 20);
    EXPECT_TRUE(save()->isRoleMaxLevel(1002));
    EXPECT_TRUE(save()->isRoleLevelUpFree(1002));
    EXPECT_FALSE(save()->isRoleLevelUpFree(1003)); // not owned: level 1
    EXPECT_FALSE(save()->isRoleMaxLevel(1003));
}

TEST_F(FormulasTest, PricesWithoutDiscount) {
    ownWeapon(3001, 3, 2);
    ownHero(1002, 4);
    save()->baseInfo["speedBuffLevel"] = 2;
    EXPECT_DOUBLE_EQ(save()->getWeaponPrice(3010), 2000);
    // Prices grow by a factor per level above the first: level 3 pays two steps, 50 x 1.44 = 72,
    // and bullet level 2 pays one, 80 x 1.5 = 120.
    EXPECT_DOUBLE_EQ(save()->getPowerLvUpPrice(3001), 50 * 1.2 * 1.2);
    EXPECT_DOUBLE_EQ(save()->getBulletLvUpPrice(3001), 80 * 1.5);
    EXPECT_DOUBLE_EQ(save()->getPowerLvUpPrice(3002), 100); // not owned: level 1
    EXPECT_EQ(save()->getBuffLvUpPrice("goldBuffLevel"), 100);
    // The comparison is exact, a hair below 289, so changing the order of the multiplications can
    // break it.
    EXPECT_EQ(save()->getBuffLvUpPrice("speedBuffLevel"), 288.99999999999994);
    EXPECT_DOUBLE_EQ(save()->getRolePrice(1006), 200);
    EXPECT_DOUBLE_EQ(save()->getRoleLvUpPrice(1002), 20 * 8);
}

TEST_F(FormulasTest, DiscountAppliesToEveryPrice) {
    ownHero(1006, 3); // D = 0.06 in single precision
    // This is 1 - 0.06 worked out in single precision and then widened; subtracting in double
    // precision would give about 0.9400000013 and fail the exact comparisons.
    const double factor = 0.9399999976158142;
    EXPECT_EQ(save()->getWeaponPrice(3001), 939.9999976158142);
    EXPECT_EQ(save()->getPowerLvUpPrice(3001), 50 * factor);
    EXPECT_EQ(save()->getBulletLvUpPrice(3001), 80 * factor);
    EXPECT_EQ(save()->getBuffLvUpPrice("goldBuffLevel"), 100 * factor);
    EXPECT_EQ(save()->getRolePrice(1002), 50 * factor);
    EXPECT_EQ(save()->getRoleLvUpPrice(1006), 30.0 * 4.0 * factor);

    // A discount of 100 % or more gives free items, never negative prices.
    ownHero(1006, 400);
    EXPECT_EQ(save()->getWeaponPrice(3001), 0.0);
}

TEST_F(FormulasTest, BuffsAndStageEnemy) {
    struct Case {
        int level, rate;
        bool max;
    } cases[] = {{0, 3, false}, {4, 3, false}, {49, 3, false}, {50, 3, true}, {51, 3, true}};
    // The result is level times rate, so level 0 gives 0; the cap holds from 50 upwards, and 51 in
    // a save still counts as full.
    for (const Case& c : cases) {
        save()->baseInfo["speedBuffLevel"] = c.level;
        EXPECT_EQ(save()->getBuffRate("speedBuffLevel", c.rate), c.level * c.rate);
        EXPECT_EQ(save()->isBuffMaxLevel("speedBuffLevel"), c.max) << c.level;
    }
    save()->baseInfo["curStage"] = 2;
    EXPECT_EQ(save()->getCurEnemyId(), 2002);
    EXPECT_DOUBLE_EQ(save()->getCurEnemyHp(), 300);
    // No enemy belongs to stage 77, and the id is then 0.
    save()->baseInfo["curStage"] = 77;
    EXPECT_EQ(save()->getCurEnemyId(), 0);
}

} // namespace
