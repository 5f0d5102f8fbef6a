// The built-in player's purchase policy on saves made to order, with the shipped tables and no scene.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "host/autoplay/ShopPolicy.h"
#include "kit/WyUtils.h"
#include "support/TempDir.h"

namespace {

struct Case {
    const char* name;
    int stage;
    double gold;
    double diamonds;
    // Owned weapons with their power and bullet levels; the first is in use.
    std::map<int, std::pair<int, int>> weapons;
    int weaponInUse;
    // Owned heroes with their levels; 1001 is in play.
    std::map<int, int> heroes;
    int speedBuff;
    bool adsOn;
    std::set<std::string> givenUp;
    // The choice, as "what id" ("" for nothing); a buff's id is its shop tab.
    const char* expected;
    bool afterLoss = false;
    host::ShopStyle style = host::ShopStyle::Saver;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

// Levels at the top of the shipped tables: power and bullets 6.
const std::pair<int, int> kMaxed{6, 6};

// Prices of the shipped tables: the first weapon's level 2 of power or bullets 27.2, level 3 40.8, the
// second weapon (on sale from stage 8) 41.9, its levels from 43.6, the third (from stage 18) 67,
// the first hero level 5 diamonds, Bolt (on sale from stage 6) 10 diamonds, buffs from 100.
// A case to two lines reads better than the value to a line clang-format would make.
// clang-format off
const Case kCases[] = {
    {"NoGoldBuysNothing", 1, 0, 0, {{3001, {1, 1}}}, 3001, {{1001, 1}}, 0, false, {}, ""},
    {"TheCheapestGoldUpgrade",
     1, 100, 0, {{3001, {2, 1}}}, 3001, {{1001, 1}}, 0, false, {}, "bullet level of 3001"},
    {"AFreeLevelFirstWithAdvertisements",
     1, 0, 0, {{3001, {5, 1}}}, 3001, {{1001, 1}}, 0, true, {}, "free power level of 3001"},
    {"NoFreeLevelWithoutAdvertisements",
     1, 100, 0, {{3001, {1, 5}}}, 3001, {{1001, 1}}, 0, false, {}, "power level of 3001"},
    {"AFreeHeroLevelBeforeAnyPrice",
     7, 1000, 100, {{3001, {1, 1}}}, 3001, {{1001, 5}}, 0, true, {}, "free level of hero 1001"},
    {"DiamondsLevelAHeroBeforeGoldIsSpent",
     7, 1000, 10, {{3001, {1, 1}}}, 3001, {{1001, 1}}, 0, false, {}, "level of hero 1001"},
    // With the first hero at the top Bolt is what diamonds buy, even while gold is kept for the
    // second weapon.
    {"DiamondsBuyAHero", 9, 100, 10, {{3001, {1, 1}}}, 3001, {{1001, 20}}, 0, false, {}, "hero 1002"},
    {"TooFewDiamondsLeaveTheGold",
     9, 100, 9, {{3002, {2, 1}}}, 3002, {{1001, 20}}, 0, false, {}, "bullet level of 3002"},
    {"ANewerWeaponOnSaleIsSavedFor", 8, 41, 0, {{3001, {1, 1}}}, 3001, {{1001, 1}}, 0, false, {}, ""},
    {"AndBoughtOnceAffordable", 8, 41.9, 0, {{3001, {1, 1}}}, 3001, {{1001, 1}}, 0, false, {}, "weapon 3002"},
    // Two newer weapons on sale, gold for the nearer only: that one, not saving for the dearer.
    {"TheNearerOfTwoOnSaleOnceAffordable",
     18, 50, 0, {{3001, {1, 1}}}, 3001, {{1001, 1}}, 0, false, {}, "weapon 3002"},
    {"ThePlainPlayerTakesTheNearerOfTwoOnSale",
     18, 50, 0, {{3001, kMaxed}}, 3001, {{1001, 1}}, 0, false, {}, "weapon 3002", false,
     host::ShopStyle::Plain},
    {"AGivenUpWeaponIsNotSavedFor",
     8, 41, 0, {{3001, {2, 1}}}, 3001, {{1001, 1}}, 0, false, {"weapon 3002 for 42 gold"},
     "bullet level of 3001"},
    {"AGivenUpChoiceMakesWayForTheNext",
     1, 100, 0, {{3001, {2, 1}}}, 3001, {{1001, 1}}, 0, false, {"bullet level of 3001 for 27 gold"},
     "power level of 3001"},
    // The older weapon goes to a follower, and without one nobody carries it. 30 gold buys a bullet
    // level of the first weapon, not of the second.
    {"AWeaponNobodyCarriesIsNotLevelled",
     5, 30, 0, {{3002, {1, 1}}, {3001, {1, 1}}}, 3002, {{1001, 1}}, 0, false, {}, ""},
    {"AFollowerCarriesTheOlderWeapon",
     5, 30, 0, {{3002, {1, 1}}, {3001, {2, 1}}}, 3002, {{1001, 1}, {1002, 1}}, 0, false, {},
     "bullet level of 3001"},
    // Weapons at the top: only buffs are left, and the second weapon unlocks in three stages.
    {"ABuffLeavesThePriceOfTheWeaponAhead", 5, 120, 0, {{3001, kMaxed}}, 3001, {{1001, 1}}, 0, false, {}, ""},
    {"ABuffWithGoldToSpare", 5, 400, 0, {{3001, kMaxed}}, 3001, {{1001, 1}}, 0, false, {}, "speed buff 103"},
    {"EverythingAtTheTop", 3, 1e9, 1e9, {{3001, kMaxed}}, 3001, {{1001, 20}}, 50, true, {}, ""},
    // After a loss (a boss or any other stage) the savings go into the weapon carried: not into the
    // weapon saved for, even when they would pay for it, nor into buffs.
    {"AfterALostBossTheSavingsBuyPower",
     10, 150, 0, {{3001, {1, 5}}}, 3001, {{1001, 1}}, 0, false, {}, "power level of 3001", true},
    {"AfterALostStageTheSavingsBuyPower",
     12, 200, 0, {{3001, {1, 5}}}, 3001, {{1001, 1}}, 0, false, {}, "power level of 3001", true},
    // With nothing left to level, the weapon saved for is bought, and still no buff.
    {"AfterALossWithNothingToLevelTheWeaponSavedFor",
     10, 400, 0, {{3001, kMaxed}}, 3001, {{1001, 1}}, 0, false, {}, "weapon 3002", true},
    // A plain player saves for nothing and keeps nothing back.
    {"APlainPlayerLevelsWhileAWeaponIsOnSale",
     9, 40, 0, {{3001, {2, 1}}}, 3001, {{1001, 1}}, 0, false, {}, "bullet level of 3001", false,
     host::ShopStyle::Plain},
    {"APlainPlayerBuysTheWeaponOnceAffordable",
     9, 41.9, 0, {{3001, {1, 1}}}, 3001, {{1001, 1}}, 0, false, {}, "weapon 3002", false,
     host::ShopStyle::Plain},
    {"APlainPlayerBuysABuffWithAWeaponAhead",
     5, 161, 0, {{3001, kMaxed}}, 3001, {{1001, 1}}, 0, false, {}, "speed buff 103", false,
     host::ShopStyle::Plain},
};
// clang-format on

class ShopPolicy : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({SWINGSHOT_ASSETS_DIR});
        ASSERT_TRUE(engine::SettingsStore::getInstance()->open(_dir.path()));
        GameStatic::getInstance()->loadConfigs();
        GamePersistence::getInstance()->initLoad();
    }
    void TearDown() override { engine::SettingsStore::getInstance()->close(); }

    // The save of the case, in memory only: the policy reads, nothing is stored.
    static GamePersistence& saveFor(const Case& c) {
        GamePersistence& save = *GamePersistence::getInstance();
        save.baseInfo["curStage"] = c.stage;
        save.baseInfo["gold"] = c.gold;
        save.baseInfo["diamond"] = c.diamonds;
        save.baseInfo["curWeaponId"] = c.weaponInUse;
        save.baseInfo["curHeroId"] = 1001;
        save.baseInfo["speedBuffLevel"] = c.speedBuff;
        save.baseInfo["goldBuffLevel"] = c.speedBuff;
        save.weaponsInfo = Json::Value(Json::objectValue);
        for (const auto& w : c.weapons) {
            Json::Value& row = save.weaponsInfo[RkStringFromInteger(w.first)];
            row["weaponPowerLevel"] = w.second.first;
            row["weaponBulletLevel"] = w.second.second;
        }
        save.herosInfo = Json::Value(Json::objectValue);
        for (const auto& h : c.heroes)
            save.herosInfo[RkStringFromInteger(h.first)]["heroLevel"] = h.second;
        return save;
    }

    testing_support::TempDir _dir;
};

TEST_P(ShopPolicy, Chooses) {
    const Case& c = GetParam();
    GamePersistence& save = saveFor(c);
    const Json::Value before = save.baseInfo;
    std::optional<host::Upgrade> choice = host::chooseUpgrade(
        save, *GameStatic::getInstance(), host::ShopContext{c.adsOn, c.afterLoss, c.style}, c.givenUp);
    const std::string got = choice ? choice->what + std::string(" ") + std::to_string(choice->id) : "";
    EXPECT_EQ(got, c.expected) << (choice ? choice->describe() : "nothing");
    if (choice) {
        // What it names can be paid for, or is free.
        const double purse = choice->diamonds ? c.diamonds : c.gold;
        EXPECT_LE(choice->price, purse) << choice->describe();
        EXPECT_NE(choice->method, nullptr);
    }
    EXPECT_EQ(save.baseInfo, before) << "the choice changed the save";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopPolicy, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
