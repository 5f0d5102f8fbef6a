// Free level-ups for rewarded advertisements: what was offered is granted once, whatever rebuilds
// happen in between, and rewards nobody asked for grant nothing.
#include <gtest/gtest.h>

#include "ShopHarness.h"

using shop_test::ShopHarness;

namespace {

// Weapon 3001 at power and bullet level 5 (both free), 3002 for sale at 41.9 gold (the shipped
// tables, from stage 8), hero 1001 at level 5.
void freeOffers(GamePersistence* save) {
    // The stage decides which table values apply, so the price of 3002 and the free levels hold
    // for stage 8 only.
    shop_test::setStage(save, 8);
    shop_test::setWeaponLevels(save, 3001, 5, 5);
    shop_test::setHeroLevel(save, 1001, 5);
    // Exactly the price of 3002: buying it leaves 0, so any gold spent on a level that should be
    // free would show.
    save->addGold(41.9);
}

// Read from the save and not from the row, so a test sees what was granted whatever the shop
// displays.
int powerLevel(ShopHarness& game, int id) {
    return game.save()->weaponsInfo[RkStringFromInteger(id)]["weaponPowerLevel"].asInt();
}
int bulletLevel(ShopHarness& game, int id) {
    return game.save()->weaponsInfo[RkStringFromInteger(id)]["weaponBulletLevel"].asInt();
}

// Finds the button by its place in the row, each time anew, because a rebuild replaces the rows
// and their children. It returns whatever is centred there, free or not, so tests ask touchable or
// shows to tell the states apart.
engine::Node* freePower(ShopHarness& game) {
    return ShopHarness::rowChildAt(game.weaponRow(3001), 0.8f, 0.7f);
}
// The same column as the power button, in the lower half of the row.
engine::Node* freeBullets(ShopHarness& game) {
    return ShopHarness::rowChildAt(game.weaponRow(3001), 0.8f, 0.3f);
}

// The game is built with the offers in its save before the constructor's body runs. The body then
// slides the upgrade panel in, since its rows start above the screen and could not be tapped.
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
    // The purchase must succeed and put 3002 in use; otherwise the checks below could not tell a
    // reward for the offered weapon from one for the current weapon.
    ASSERT_TRUE(game.save()->weaponOwned(3002));
    ASSERT_EQ(game.save()->getCurWeaponId(), 3002);
    EXPECT_FALSE(ShopHarness::touchable(freePower(game))) << "the offer still waits for its advertisement";
    // The pending offer has to follow the rebuild: it names the new row's button, which is also
    // the one kept switched off.
    EXPECT_EQ(game.shop()->getPendingFreeOfferButton(), freePower(game));

    // The event brings only the placement, so which weapon gets the level comes from what the shop
    // remembered when the button was pressed.
    game.hostEvent("rewardAdsOver", "4");
    EXPECT_EQ(powerLevel(game, 3001), 6);
    EXPECT_EQ(powerLevel(game, 3002), 1) << "the weapon now in use was not what was offered";
    EXPECT_EQ(bulletLevel(game, 3001), 5);
    // The 41.9 gold went on 3002, and the free level took nothing more.
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 0.0);
    EXPECT_TRUE(game.shop()->getPendingFreeOffer().isNone());
}

// One game per case: each case is a test of its own.
class ShopFreeOfferFailure : public ::testing::TestWithParam<const char*> {};

TEST_P(ShopFreeOfferFailure, SwitchesOnTheButtonThatNowStandsForTheOffer) {
    Fixture f;
    ShopHarness& game = f.game;
    game.tapNode(freePower(game));
    game.tapNode(ShopHarness::rowChildAt(game.weaponRow(3002), 0.8f, 0.5f));
    // This button was made by the purchase's rebuild while the request was open, so it starts
    // switched off and the failure has to reach it, not the one that was pressed.
    ASSERT_FALSE(ShopHarness::touchable(freePower(game)));

    game.hostEvent(GetParam(), "");
    EXPECT_TRUE(ShopHarness::touchable(freePower(game)));
    // The battle screen answers "no advertisement" with a notice of its own.
    game.closeAlerts();
    // A late reward for the failed request is nobody's.
    game.hostEvent("rewardAdsOver", "4");
    // The failure ended the request, so the reward finds no offer to grant and the level stays at
    // 5.
    EXPECT_EQ(powerLevel(game, 3001), 5);

    // And the button asks again.
    game.tapNode(freePower(game));
    // The count runs over the whole game: the first press and this one.
    EXPECT_EQ(game.commandCount("showRewardAds", "4"), 2);
}

// Both events end a request in the same way, so they share every check.
INSTANTIATE_TEST_SUITE_P(HostEvents, ShopFreeOfferFailure,
                         ::testing::Values("adsNotAvaliable", "rewardAdsShowFaied"));

// The three numbers are the levels expected at the end. Each starts at 5, so 6 means one grant and
// 5 means none.
struct UnaskedCase {
    const char* name;
    const char* request; // placement of the button pressed first, or null for none
    std::vector<const char*> rewards;
    int power, bullets, hero;
};

// In "another placement" the bullets are asked for: rewards 4 and 6 match no request and are
// dropped without ending it, then 5 raises the bullets to 6. In the "twice" cases the first answer
// uses up the request and the second finds none.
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
            // The hero's button can be reached only through its own tab, as the hero list is not
            // built before that.
            if (placement == "6") {
                game.chooseTab(kLevelUpTabRole);
                game.tapNode(ShopHarness::rowChildAt(game.heroRow(1001), 0.8f, 0.5f));
            }
            // Makes sure the tap really sent a request; without one, rewards that change nothing
            // would prove little.
            ASSERT_EQ(game.commandCount("showRewardAds", placement), 1);
        }
        // hostEvent steps a few frames after each reward, so one is dealt with before the next
        // arrives.
        for (const char* reward : c.rewards)
            game.hostEvent("rewardAdsOver", reward);
        EXPECT_EQ(powerLevel(game, 3001), c.power);
        EXPECT_EQ(bulletLevel(game, 3001), c.bullets);
        EXPECT_EQ(game.save()->getRoleLevel(1001), c.hero) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopUnaskedReward, ::testing::ValuesIn(kUnasked));

// Free level-ups asked back to back each wait for their own answer: every watched advertisement
// grants the offer it was asked for, once. A failure ends the oldest request still waiting (the
// host answers in the order it was asked).
struct BackToBackCase {
    // The numbers are the power and bullet levels of 3001 and the power level of 3002 after all
    // answers, each from a start of 5.
    const char* name;
    std::vector<const char*> asked;   // "power", "bullets" of 3001, "power2" of 3002
    std::vector<const char*> answers; // placements watched, or "fail"
    int power, bullets, power2;
};

// GoogleTest finds this through the type's namespace and prints the case by its name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const BackToBackCase& c, std::ostream* os) {
    *os << c.name;
}

// In "the first fails" the failure ends the power request, the oldest, so the power stays at 5,
// and reward 5 still raises the bullets to 6. In the last case both requests use placement 4, so
// two such rewards are needed to raise both weapons.
const BackToBackCase kBackToBack[] = {
    {"power then bullets", {"power", "bullets"}, {"4", "5"}, 6, 6, 5},
    {"answered the other way round", {"power", "bullets"}, {"5", "4"}, 6, 6, 5},
    {"each answered twice", {"power", "bullets"}, {"4", "5", "4", "5"}, 6, 6, 5},
    {"the first fails", {"power", "bullets"}, {"fail", "5"}, 5, 6, 5},
    {"the second fails", {"power", "bullets"}, {"4", "fail"}, 6, 5, 5},
    {"one placement for two weapons", {"power", "power2"}, {"4", "4"}, 6, 5, 6},
};

class ShopFreeOffersBackToBack : public ::testing::TestWithParam<BackToBackCase> {};

TEST_P(ShopFreeOffersBackToBack, EachAnswerGrantsTheOfferItWasAskedFor) {
    const BackToBackCase& c = GetParam();
    {
        ShopHarness game([](GamePersistence* save) {
            freeOffers(save);
            // Here 3002 is owned from the start, at power level 5, so its row has a free power
            // button in place of the purchase. That is why cases that never ask for "power2"
            // expect it to stay at 5.
            shop_test::setWeaponLevels(save, 3002, 5, 1);
        });
        game.openShop();
        game.chooseTab(kLevelUpTabShowUpgrades);
        // Looks the button up at each use, as a grant may have replaced the rows. Any name but the
        // first two means the power of 3002.
        auto button = [&](const std::string& which) {
            if (which == "power") return freePower(game);
            if (which == "bullets") return freeBullets(game);
            return ShopHarness::rowChildAt(game.weaponRow(3002), 0.8f, 0.7f);
        };
        for (const char* which : c.asked) {
            // Checked before each press: a request already waiting must switch off its own button
            // only, not the other offers.
            ASSERT_TRUE(ShopHarness::touchable(button(which))) << which;
            game.tapNode(button(which));
            EXPECT_FALSE(ShopHarness::touchable(button(which))) << which << " waits for its advertisement";
        }
        // The cases mix placements, so the sum is compared: two buttons pressed, two requests
        // sent.
        ASSERT_EQ(game.commandCount("showRewardAds", "4") + game.commandCount("showRewardAds", "5"),
                  c.asked.size());
        for (const char* answer : c.answers) {
            // Wrapped in a string so that the text is compared and not the pointer.
            if (std::string(answer) == "fail") {
                game.hostEvent("rewardAdsShowFaied", "");
            } else {
                game.hostEvent("rewardAdsOver", answer);
            }
        }
        EXPECT_EQ(powerLevel(game, 3001), c.power) << c.name;
        EXPECT_EQ(bulletLevel(game, 3001), c.bullets) << c.name;
        EXPECT_EQ(powerLevel(game, 3002), c.power2) << c.name;
        // No request may be left over, whether it ended in a grant or in a failure.
        EXPECT_TRUE(game.shop()->getPendingFreeOffer().isNone()) << c.name;
        // Whatever was not granted can be asked for again.
        auto expectedLevel = [&](const std::string& which) {
            return which == "power" ? c.power : which == "bullets" ? c.bullets : c.power2;
        };
        for (const char* which : c.asked) {
            // Still at the starting level means the offer was not granted, so its button must be
            // live again. A granted one is at 6 and is not checked.
            if (expectedLevel(which) == 5) {
                EXPECT_TRUE(ShopHarness::touchable(button(which))) << c.name << ": " << which;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopFreeOffersBackToBack, ::testing::ValuesIn(kBackToBack));

TEST(ShopFreeOffers, ARewardAfterTheShopClosedAndReopenedGrantsNothing) {
    Fixture f;
    ShopHarness& game = f.game;
    // The request is still open when the shop closes below, so the answer comes to a different
    // shop object.
    game.tapNode(freePower(game));
    game.tapNode(game.shop()->getRestartButton());
    // Longer than the closing slide, at whose end the shop leaves the screen.
    game.stepSeconds(1.5);
    ASSERT_FALSE(game.shopIsOpen());

    game.openShop();
    // The new shop never asked, so the reward must not be matched with the equal offer it now
    // shows.
    game.hostEvent("rewardAdsOver", "4");
    EXPECT_EQ(powerLevel(game, 3001), 5);
    EXPECT_TRUE(ShopHarness::touchable(freePower(game))) << "the new shop offers it afresh";
}

TEST(ShopFreeOffers, FreeHeroLevelSpendsNoDiamonds) {
    Fixture f;
    ShopHarness& game = f.game;
    game.chooseTab(kLevelUpTabRole);
    // Good only until the reward: the hero's row may be rebuilt then, so the last check looks the
    // button up again.
    engine::Node* free = ShopHarness::rowChildAt(game.heroRow(1001), 0.8f, 0.5f);
    ASSERT_TRUE(ShopHarness::shows(free, "roleLvUpFree.png"));
    EXPECT_TRUE(game.texts(free).empty()) << "no price";
    game.tapNode(free);
    EXPECT_EQ(game.commandCount("showRewardAds", "6"), 1);
    // Recorded at the press, before the advertisement has been answered.
    EXPECT_EQ(game.analyticsCount("levelUp_roleForFree", "Captain Pip"), 1);
    game.hostEvent("rewardAdsOver", "6");
    EXPECT_EQ(game.save()->getRoleLevel(1001), 6);
    EXPECT_DOUBLE_EQ(game.save()->getCurDiamond(), 0.0);
    // Level 6 is no longer free and the save holds no diamonds, so the same place now shows the
    // "not enough" picture.
    EXPECT_TRUE(ShopHarness::shows(ShopHarness::rowChildAt(game.heroRow(1001), 0.8f, 0.5f),
                                   "role_not_enoughLvUp.png"));
}
