// The hero list, played through touches on the shop's buttons.
#include <gtest/gtest.h>

#include <map>

#include "ShopHarness.h"

using shop_test::MessageProbe;
using shop_test::ShopHarness;

namespace {

// The hero tab is chosen only after the tab that shows the upgrades, so the upgrade panel is in
// place before a test looks up hero rows and taps their buttons.
void openHeroes(ShopHarness& game) {
    game.openShop();
    game.chooseTab(kLevelUpTabShowUpgrades);
    game.chooseTab(kLevelUpTabRole);
}

// The price shown on each for-sale or paid level-up button of the weapon rows, by weapon and control.
std::map<std::pair<int, int>, std::string> weaponPrices(ShopHarness& game) {
    // Keys are the row's tag, which is the weapon id, and the control's index: 0 for power, 1 for
    // buying, 2 for bullets. A weapon owned at levels 2 and 2 gives {id, 0} and {id, 2}. A control
    // that is missing, or that shows no text, gets no entry.
    std::map<std::pair<int, int>, std::string> prices;
    for (engine::Node* row : game.shop()->getWeaponListView()->getContainer()->getChildren()) {
        for (int k = 0; k < 3; ++k) {
            const float y[] = {0.7f, 0.5f, 0.3f};
            auto* button = dynamic_cast<WyButton*>(ShopHarness::rowChildAt(row, 0.8f, y[k]));
            std::vector<std::string> texts = button ? game.texts(button) : std::vector<std::string>();
            if (!texts.empty()) prices[{row->getTag(), k}] = texts.front();
        }
    }
    return prices;
}

} // namespace

TEST(ShopHeroes, BoughtHeroFollowsBehindTheLastShooterAndIsPutInUse) {
    // Stage 7: hero 1002 (unlocked after stage 6) is for sale at 10 diamonds; 1003 is still locked.
    ShopHarness game([](GamePersistence* save) {
        shop_test::setStage(save, 7);
        // Exactly the price, so the purchase must be accepted when the balance equals it, and the
        // balance must end at zero.
        save->addDiamond(10);
    });
    openHeroes(game);
    GameMainLayer* battle = game.battle();
    ASSERT_TRUE(battle->getFollowers().empty());
    engine::Node* row = game.heroRow(1002);
    // A hero for sale shows its level and description, and only its buy button acts.
    EXPECT_EQ(game.texts(row), (std::vector<std::string>{"Bolt", "lvl 1", "10"}));
    EXPECT_FALSE(ShopHarness::touchable(ShopHarness::rowBackground(row)));

    engine::Node* buy = ShopHarness::rowChildAt(row, 0.8f, 0.5f);
    EXPECT_TRUE(ShopHarness::shows(buy, "role_enoughBuy.png"));
    game.tapNode(buy);

    EXPECT_DOUBLE_EQ(game.save()->getCurDiamond(), 0.0);
    EXPECT_TRUE(game.save()->roleOwned(1002));
    EXPECT_EQ(game.save()->getCurHeroId(), 1002);
    EXPECT_EQ(battle->getHero()->getRoleId(), 1002);
    ASSERT_EQ(battle->getFollowers().size(), 1u);
    Attacker* follower = battle->getFollowers().front();
    EXPECT_EQ(follower->getRoleId(), 1001) << "the former hero takes the newcomer's place";
    // The former hero may stand on either side, so only the distance counts: anything from 270 to
    // 330 passes.
    EXPECT_NEAR(std::fabs(follower->getPositionX() - battle->getHero()->getPositionX()), 300.f, 30.f);
    EXPECT_EQ(game.shop()->getDiamondLabel()->getString(), "0");
    // The rows are looked up again because a purchase may replace them, which would leave the
    // pointer taken before the tap out of date.
    EXPECT_TRUE(ShopHarness::isSelected(ShopHarness::rowBackground(game.heroRow(1002))));
    EXPECT_FALSE(ShopHarness::isSelected(ShopHarness::rowBackground(game.heroRow(1001))));
    EXPECT_EQ(game.analyticsCount("buy_role", "Bolt"), 1);
}

TEST(ShopHeroes, NotEnoughDiamondsPostsTheNotice) {
    ShopHarness game([](GamePersistence* save) {
        shop_test::setStage(save, 7);
        // One diamond short of the price of 10, the nearest whole amount that must be refused.
        save->addDiamond(9);
    });
    // Created before the tap, so that it is already listening when the notice is posted.
    MessageProbe notEnough(kMsgNotEnoughDiamond);
    openHeroes(game);
    engine::Node* buy = ShopHarness::rowChildAt(game.heroRow(1002), 0.8f, 0.5f);
    EXPECT_TRUE(ShopHarness::shows(buy, "role_not_enoughBuy.png"));
    game.tapNode(buy);
    EXPECT_EQ(notEnough.count, 1);
    EXPECT_EQ(game.alerts(), (std::vector<std::string>{"Not Enough Diamond"}));
    EXPECT_FALSE(game.save()->roleOwned(1002));
    EXPECT_DOUBLE_EQ(game.save()->getCurDiamond(), 9.0);
    EXPECT_TRUE(game.battle()->getFollowers().empty());
}

// Stage 80: every hero is unlocked; 1006 (the discount) and 1002 are owned at level 2, the hero in use
// is the one given (its row is scrolled into the view).
ShopHarness::SaveEdit discountSave(int heroInUse) {
    // The id is captured by value because the returned edit runs after this function has ended.
    return [heroInUse](GamePersistence* save) {
        shop_test::setStage(save, 80);
        shop_test::setHeroLevel(save, 1006, 2);
        shop_test::setHeroLevel(save, 1002, 2);
        shop_test::setWeaponLevels(save, 3002, 2, 2);
        // Comes after the levels are set, so that hero 1006 is already owned when it is put in
        // use.
        save->changeRole(heroInUse);
        save->addDiamond(100);
        save->addGold(100);
    };
}

// The control numbers must match the indexes weaponPrices uses for its keys: 1 is the buy button,
// 0 power, and any other value is taken as bullets.
double controlPrice(GamePersistence* save, int id, int control) {
    return control == 1   ? save->getWeaponPrice(id)
           : control == 0 ? save->getPowerLvUpPrice(id)
                          : save->getBulletLvUpPrice(id);
}

TEST(ShopHeroes, LevellingTheDiscountHeroChangesEveryWeaponPriceAtOnce) {
    ShopHarness game(discountSave(1006));
    openHeroes(game);
    // The map holds copies of the texts, so it stays good after the tap rebuilds rows. The minimum
    // size keeps the comparison below from passing on a nearly empty list.
    const auto before = weaponPrices(game);
    ASSERT_GE(before.size(), 10u);

    game.tapNode(ShopHarness::rowChildAt(game.heroRow(1006), 0.8f, 0.5f));
    ASSERT_EQ(game.save()->getRoleLevel(1006), 3);

    // Every price shown is the new discounted one; those whose rounded text moved show it.
    const auto after = weaponPrices(game);
    // With equal sizes, and before.at(key) throwing on an unknown key, both maps must hold the
    // same controls.
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (const auto& [key, text] : after) {
        EXPECT_EQ(text, RkGetFormatNumber(controlPrice(game.save(), key.first, key.second)))
            << key.first << " control " << key.second;
        changed += text != before.at(key);
    }
    // Half is enough because rounding can hide a small change: a price of 41.9 reads "42", and so
    // would one slightly lower. The division drops the remainder, so 11 prices need 5 changes.
    EXPECT_GE(changed, static_cast<int>(after.size()) / 2);
}

TEST(ShopHeroes, LevellingAnotherHeroLeavesTheWeaponRows) {
    ShopHarness game(discountSave(1001));
    openHeroes(game);
    // Both rows are held across the tap, because comparing addresses afterwards means something
    // only if a new row cannot take the place of a freed one.
    ShopHarness::Kept weaponRow(game.weaponRow(3001));
    ShopHarness::Kept heroRow(game.heroRow(1002));
    // Read before the tap, since afterwards the save answers with the price of the following
    // level.
    const double price = game.save()->getRoleLvUpPrice(1002);
    game.tapNode(ShopHarness::rowChildAt(heroRow, 0.8f, 0.5f));
    EXPECT_EQ(game.save()->getRoleLevel(1002), 3);
    EXPECT_DOUBLE_EQ(game.save()->getCurDiamond(), 100 - price);
    EXPECT_EQ(game.weaponRow(3001), weaponRow.get());
    EXPECT_NE(game.heroRow(1002), heroRow.get());
    // A hero row's texts come in the order name, level, price, so index 1 is the level.
    EXPECT_EQ(game.texts(game.heroRow(1002))[1], "lvl 3");
    EXPECT_EQ(game.analyticsCount("levelUp_role", "Bolt"), 1);
}

TEST(ShopHeroes, SelectingAnotherHeroKeepsTheHeroRows) {
    ShopHarness game(discountSave(1001));
    openHeroes(game);
    ShopHarness::Kept row(game.heroRow(1002));
    // A plain pointer is enough here because selecting a hero keeps the rows, so this button still
    // exists when its state is checked after the tap.
    WyButton* previous = game.shop()->getSelectedRoleButton();
    ASSERT_EQ(previous, ShopHarness::rowBackground(game.heroRow(1001)));

    // The middle of the row hits its background, away from the control at 0.8 of the width.
    game.tap(ShopHarness::rowPoint(row, 0.5f, 0.5f));

    EXPECT_EQ(game.save()->getCurHeroId(), 1002);
    EXPECT_EQ(game.battle()->getHero()->getRoleId(), 1002);
    EXPECT_EQ(game.heroRow(1002), row.get()) << "the hero list is not rebuilt";
    EXPECT_TRUE(ShopHarness::isSelected(ShopHarness::rowBackground(row)));
    EXPECT_FALSE(ShopHarness::isSelected(previous));
    // The weapon in use is now carried by the new hero, and its row says so.
    engine::Node* holder = game.weaponRow(3001)->getChildren().at(1);
    // The portrait is found by position: the last child of the row's second child. Adding or
    // reordering nodes in a weapon row can break this lookup.
    EXPECT_TRUE(ShopHarness::shows(holder->getChildren().back(), "role_icon_small_1002.png"));
}
