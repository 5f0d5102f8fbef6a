// Free level-ups for rewarded advertisements: what was offered is granted once, whatever rebuilds
// happen in between, and rewards nobody asked for grant nothing.
#include <gtest/gtest.h>

#include "ShopHarness.h"

using shop_test::ShopHarness;

namespace {

// Weapon 3001 at power and bullet level 5 (both free), 3002 for sale at 255 gold, hero 1001 at level 5.
void freeOffers(GamePersistence* save) {
    shop_test::setStage(save, 5);
    shop_test::setWeaponLevels(save, 3001, 5, 5);
    shop_test::setHeroLevel(save, 1001, 5);
    save->addGold(255);
}

int powerLevel(ShopHarness& game, int id) {
    return game.save()->weaponsInfo[RkStringFromInteger(id)]["weaponPowerLevel"].asInt();
}
int bulletLevel(ShopHarness& game, int id) {
    return game.save()->weaponsInfo[RkStringFromInteger(id)]["weaponBulletLevel"].asInt();
}

engine::Node* freePower(ShopHarness& game) {
    return ShopHarness::rowChildAt(game.weaponRow(3001), 0.8f, 0.7f);
}
engine::Node* freeBullets(ShopHarness& game) {
    return ShopHarness::rowChildAt(game.weaponRow(3001), 0.8f, 0.3f);
}

struct Fixture {
    ShopHarness game{freeOffers};
    Fixture() {
        game.openShop();
        game.chooseTab(kLevelUpTabShowUpgrades);
    }
};

} // namespace

TEST(ShopFreeOffers, RewardAfterARebuildGrantsWhatWasOffered) {
    Fixture f;
    ShopHarness& game = f.game;
    game.tapNode(freePower(game));
    ASSERT_EQ(game.commandCount("showRewardAds", "4"), 1);
    // The purchase rebuilds every row: the button that asked is gone.
    game.tapNode(ShopHarness::rowChildAt(game.weaponRow(3002), 0.8f, 0.5f));
    ASSERT_TRUE(game.save()->weaponOwned(3002));
    ASSERT_EQ(game.save()->getCurWeaponId(), 3002);
    EXPECT_FALSE(ShopHarness::touchable(freePower(game))) << "the offer still waits for its advertisement";
    EXPECT_EQ(game.shop()->getPendingFreeOfferButton(), freePower(game));

    game.hostEvent("rewardAdsOver", "4");
    EXPECT_EQ(powerLevel(game, 3001), 6);
    EXPECT_EQ(powerLevel(game, 3002), 1) << "the weapon now in use was not what was offered";
    EXPECT_EQ(bulletLevel(game, 3001), 5);
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 0.0);
    EXPECT_TRUE(game.shop()->getPendingFreeOffer().isNone());
}

// One game per process: each case is a test of its own.
class ShopFreeOfferFailure : public ::testing::TestWithParam<const char*> {};

TEST_P(ShopFreeOfferFailure, SwitchesOnTheButtonThatNowStandsForTheOffer) {
    Fixture f;
    ShopHarness& game = f.game;
    game.tapNode(freePower(game));
    game.tapNode(ShopHarness::rowChildAt(game.weaponRow(3002), 0.8f, 0.5f));
    ASSERT_FALSE(ShopHarness::touchable(freePower(game)));

    game.hostEvent(GetParam(), "");
    EXPECT_TRUE(ShopHarness::touchable(freePower(game)));
    // The battle screen answers "no advertisement" with a notice of its own.
    game.closeAlerts();
    // A late reward for the failed request is nobody's.
    game.hostEvent("rewardAdsOver", "4");
    EXPECT_EQ(powerLevel(game, 3001), 5);

    // And the button asks again.
    game.tapNode(freePower(game));
    EXPECT_EQ(game.commandCount("showRewardAds", "4"), 2);
}

INSTANTIATE_TEST_SUITE_P(HostEvents, ShopFreeOfferFailure,
                         ::testing::Values("adsNotAvaliable", "rewardAdsShowFaied"));

struct UnaskedCase {
    const char* name;
    const char* request; // placement of the button pressed first, or null for none
    std::vector<const char*> rewards;
    int power, bullets, hero;
};

const UnaskedCase kUnasked[] = {
    {"nothing asked", nullptr, {"4", "5", "6"}, 5, 5, 5},
    {"answered twice", "4", {"4", "4"}, 6, 5, 5},
    {"another placement", "5", {"4", "6", "5"}, 5, 6, 5},
    {"hero answered twice", "6", {"6", "6"}, 5, 5, 6},
};

class ShopUnaskedReward : public ::testing::TestWithParam<UnaskedCase> {};

TEST_P(ShopUnaskedReward, GrantsNothing) {
    {
        const UnaskedCase& c = GetParam();
        Fixture f;
        ShopHarness& game = f.game;
        if (c.request) {
            const std::string placement = c.request;
            if (placement == "4") game.tapNode(freePower(game));
            if (placement == "5") game.tapNode(freeBullets(game));
            if (placement == "6") {
                game.chooseTab(kLevelUpTabRole);
                game.tapNode(ShopHarness::rowChildAt(game.heroRow(1001), 0.8f, 0.5f));
            }
            ASSERT_EQ(game.commandCount("showRewardAds", placement), 1);
        }
        for (const char* reward : c.rewards)
            game.hostEvent("rewardAdsOver", reward);
        EXPECT_EQ(powerLevel(game, 3001), c.power);
        EXPECT_EQ(bulletLevel(game, 3001), c.bullets);
        EXPECT_EQ(game.save()->getRoleLevel(1001), c.hero) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopUnaskedReward, ::testing::ValuesIn(kUnasked));

TEST(ShopFreeOffers, ARewardAfterTheShopClosedAndReopenedGrantsNothing) {
    Fixture f;
    ShopHarness& game = f.game;
    game.tapNode(freePower(game));
    game.tapNode(game.shop()->getRestartButton());
    game.stepSeconds(1.5);
    ASSERT_FALSE(game.shopIsOpen());

    game.openShop();
    game.hostEvent("rewardAdsOver", "4");
    EXPECT_EQ(powerLevel(game, 3001), 5);
    EXPECT_TRUE(ShopHarness::touchable(freePower(game))) << "the new shop offers it afresh";
}

TEST(ShopFreeOffers, FreeHeroLevelSpendsNoDiamonds) {
    Fixture f;
    ShopHarness& game = f.game;
    game.chooseTab(kLevelUpTabRole);
    engine::Node* free = ShopHarness::rowChildAt(game.heroRow(1001), 0.8f, 0.5f);
    ASSERT_TRUE(ShopHarness::shows(free, "roleLvUpFree.png"));
    EXPECT_TRUE(game.texts(free).empty()) << "no price";
    game.tapNode(free);
    EXPECT_EQ(game.commandCount("showRewardAds", "6"), 1);
    EXPECT_EQ(game.analyticsCount("levelUp_roleForFree", "Captain Pip"), 1);
    game.hostEvent("rewardAdsOver", "6");
    EXPECT_EQ(game.save()->getRoleLevel(1001), 6);
    EXPECT_DOUBLE_EQ(game.save()->getCurDiamond(), 0.0);
    EXPECT_TRUE(ShopHarness::shows(ShopHarness::rowChildAt(game.heroRow(1001), 0.8f, 0.5f),
                                   "role_not_enoughLvUp.png"));
}
