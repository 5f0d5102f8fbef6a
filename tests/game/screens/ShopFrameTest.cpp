// The shop's frame: opening state, tabs, the buff panel and the restart area.
#include <gtest/gtest.h>

#include <cmath>

#include "ShopHarness.h"

using shop_test::MessageProbe;
using shop_test::ShopHarness;

namespace {

// Takes the two counts as numbers of levels to climb, one lvUpBuff call each, so a count of zero
// leaves that buff as the save had it. It is meant for the harness's save edit, which runs before
// the battle screen and the shop are built and read the levels.
void buffLevels(GamePersistence* save, int speed, int gold) {
    for (int i = 0; i < speed; ++i)
        save->lvUpBuff("speedBuffLevel");
    for (int i = 0; i < gold; ++i)
        save->lvUpBuff("goldBuffLevel");
}

// The buff panel's level-up button, or null (at the maximum).
WyButton* buffButton(ShopHarness& game) {
    // Searched for again on each call, so a test that taps and then asks once more sees the button
    // the panel holds now and not a pointer from before the tap.
    return game.findFirst<WyButton>(game.shop()->getBuffPanel());
}

} // namespace

TEST(ShopFrame, OpensOnTheWeaponAndSpeedBuffTabsWithThePanelAbove) {
    ShopHarness game([](GamePersistence* save) {
        save->addGold(1234);
        save->addDiamond(7);
    });
    LevelUpLayer* shop = game.openShop();
    // These are the defaults other tests lean on: a case for the speed buff needs no tab tap after
    // openShop.
    EXPECT_EQ(shop->getCurUpMenuTag(), kLevelUpTabWeapon);
    EXPECT_EQ(shop->getCurDownMenuTag(), kLevelUpTabSpeedBuff);
    EXPECT_TRUE(ShopHarness::isSelected(game.tab(kLevelUpTabWeapon)));
    EXPECT_TRUE(ShopHarness::isSelected(game.tab(kLevelUpTabSpeedBuff)));
    EXPECT_FALSE(ShopHarness::isSelected(game.tab(kLevelUpTabShowUpgrades)));
    ASSERT_NE(shop->getWeaponListView(), nullptr) << "built though still above the screen";
    // The hero list is made only once its tab is chosen, so heroRow finds nothing before that.
    EXPECT_EQ(shop->getRoleListView(), nullptr);
    // One full screen height up is the panel's hidden place and 0 its place in view. The two bars
    // below have already reached 0, because openShop steps 1.2 seconds for their slide.
    EXPECT_FLOAT_EQ(shop->getUpgradePanel()->getPositionY(), game.h());
    EXPECT_FLOAT_EQ(shop->getBottomPanel()->getPositionY(), 0.f);
    EXPECT_FLOAT_EQ(shop->getCurrencyBar()->getPositionY(), 0.f);
    // Large amounts are shortened, 1234 to "1.23K", while a small one such as 7 is written out.
    EXPECT_EQ(shop->getGoldLabel()->getString(), "1.23K");
    EXPECT_EQ(shop->getDiamondLabel()->getString(), "7");
}

TEST(ShopFrame, ShowUpgradesThenABuffTabSlidesThePanelInAndOut) {
    ShopHarness game;
    LevelUpLayer* shop = game.openShop();
    game.chooseTab(kLevelUpTabShowUpgrades);
    EXPECT_FLOAT_EQ(shop->getUpgradePanel()->getPositionY(), 0.f);
    // The restart button moves with the panel: a quarter of the screen height while the upgrades
    // are in view, half of it once they are gone.
    EXPECT_FLOAT_EQ(shop->getRestartButton()->getPositionY(), 0.25f * game.h());
    EXPECT_EQ(shop->getBuffPanel()->getChildrenCount(), 0u);

    // While sliding, the bottom tabs are off.
    game.tapNode(game.tab(kLevelUpTabGoldBuff));
    // tapNode comes back while the slide still runs. chooseTab would step a whole second and miss
    // the state checked here.
    EXPECT_TRUE(shop->isPanelMoving());
    EXPECT_FALSE(ShopHarness::touchable(game.tab(kLevelUpTabSpeedBuff)));
    game.stepSeconds(1.0);
    EXPECT_FALSE(shop->isPanelMoving());
    EXPECT_TRUE(ShopHarness::touchable(game.tab(kLevelUpTabSpeedBuff)));
    EXPECT_FLOAT_EQ(shop->getUpgradePanel()->getPositionY(), game.h());
    EXPECT_FLOAT_EQ(shop->getRestartButton()->getPositionY(), 0.5f * game.h());
    // The buff panel was empty while the upgrades were in view, so this text also shows that it is
    // filled again, and for the tapped tab: a gold buff at level 0 adds nothing.
    EXPECT_EQ(game.texts(shop->getBuffPanel()).front(), "+0% reward gold");
}

// The levels are those the save starts with, and the text and price are what the panel must then
// show. A price belongs to the next level, not to the one held.
struct BuffCase {
    int tab;
    int speed, gold;
    const char* text;
    const char* price; // null: the maximum mark instead of a button
};

// Each level adds 3 percent: 4 levels give +12% and 50, the maximum, +150%. The prices fit 100
// times 1.7 for each level held: 289 at level 2, and 835.21, shown as "835", at level 4.
const BuffCase kBuffs[] = {
    {kLevelUpTabSpeedBuff, 0, 0, "+0% speed", "100"},
    {kLevelUpTabSpeedBuff, 4, 0, "+12% speed", "835"},
    {kLevelUpTabGoldBuff, 0, 2, "+6% reward gold", "289"},
    {kLevelUpTabGoldBuff, 0, 50, "+150% reward gold", nullptr},
    {kLevelUpTabSpeedBuff, 50, 0, "+150% speed", nullptr},
};

// One game per case: each case is a test of its own.
class ShopBuffTab : public ::testing::TestWithParam<BuffCase> {};

TEST_P(ShopBuffTab, TextAndPrice) {
    const BuffCase& c = GetParam();
    ShopHarness game([&c](GamePersistence* save) { buffLevels(save, c.speed, c.gold); });
    game.openShop();
    // The shop opens on the speed tab, so only the gold cases have to tap.
    if (c.tab != kLevelUpTabSpeedBuff) game.chooseTab(c.tab);
    engine::Node* panel = game.shop()->getBuffPanel();
    std::vector<std::string> expected{c.text};
    if (c.price) expected.push_back(c.price);
    // The whole list is compared, in order. At the maximum it holds the text alone, so a price
    // left behind would fail here.
    EXPECT_EQ(game.texts(panel), expected);
    WyButton* button = buffButton(game);
    EXPECT_EQ(button != nullptr, c.price != nullptr);
    if (!c.price) {
        // The mark is looked for as the panel's last child. If something other than a sprite is
        // there, the cast gives null and shows answers false, so the test fails without crashing.
        auto* mark = dynamic_cast<engine::Sprite*>(panel->getChildren().back());
        EXPECT_TRUE(ShopHarness::shows(mark, "weaponLvMax.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShopBuffTab, ::testing::ValuesIn(kBuffs));

TEST(ShopFrame, SpeedBuffLevelUpSpendsGoldAndQuickensTheShooters) {
    ShopHarness game([](GamePersistence* save) { save->addGold(150); });
    game.openShop();
    // Read before the tap, because the hero in the running battle must speed up at once, without a
    // new stage.
    const float speedBefore = game.battle()->getHero()->getSpeed();
    game.tapNode(buffButton(game));
    EXPECT_EQ(game.save()->getBuffLevel("speedBuffLevel"), 1);
    // The first level costs 100 of the 150 gold. The next costs 170, more than the 50 left, which
    // is why the button changes to its "can not" picture below.
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 50.0);
    EXPECT_EQ(game.shop()->getGoldLabel()->getString(), "50");
    EXPECT_EQ(game.texts(game.shop()->getBuffPanel()), (std::vector<std::string>{"+3% speed", "170"}));
    EXPECT_TRUE(ShopHarness::shows(buffButton(game), "weaponCanNotLvUp.png"));
    EXPECT_GT(game.battle()->getHero()->getSpeed(), speedBefore);
    EXPECT_EQ(game.analyticsCount("levelUp_speedBuff", "null"), 1);
}

TEST(ShopFrame, BuffWithoutEnoughGoldRecordsTheAttemptAndPostsTheNotice) {
    // One gold short of the first level's price of 100.
    ShopHarness game([](GamePersistence* save) { save->addGold(99); });
    // Registered before the tap, since the probe counts only what is posted while it is listening.
    MessageProbe notEnough(kMsgNotEnoughGold);
    game.openShop();
    game.chooseTab(kLevelUpTabGoldBuff);
    game.tapNode(buffButton(game));
    EXPECT_EQ(notEnough.count, 1);
    EXPECT_EQ(game.alerts(), (std::vector<std::string>{"Not Enough Gold"}));
    EXPECT_EQ(game.save()->getBuffLevel("goldBuffLevel"), 0);
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 99.0);
    // The attempt is recorded though no level was bought and no gold was spent.
    EXPECT_EQ(game.analyticsCount("levelUp_goldBuff", "null"), 1);
}

TEST(ShopFrame, VipTabPostsItsNoticeAndChangesNoTab) {
    ShopHarness game;
    MessageProbe vip(kMsgVipNotOpen);
    LevelUpLayer* shop = game.openShop();
    game.chooseTab(kLevelUpTabShowUpgrades);
    game.chooseTab(kLevelUpTabRole);
    game.chooseTab(kLevelUpTabVip);
    EXPECT_EQ(vip.count, 1);
    EXPECT_EQ(game.alerts(), (std::vector<std::string>{"Vip Is Not Open Yet"}));
    game.closeAlerts();
    // The tab in use before the refused tap stays current, and both its button and its list must
    // agree with that.
    EXPECT_EQ(shop->getCurUpMenuTag(), kLevelUpTabRole);
    EXPECT_TRUE(ShopHarness::isSelected(game.tab(kLevelUpTabRole)));
    EXPECT_FALSE(ShopHarness::isSelected(game.tab(kLevelUpTabVip)));
    EXPECT_TRUE(shop->getRoleListView()->isVisible());

    // Back to the weapons: the list is shown again, not rebuilt.
    ShopHarness::Kept row(game.weaponRow(3001));
    game.chooseTab(kLevelUpTabWeapon);
    EXPECT_EQ(shop->getCurUpMenuTag(), kLevelUpTabWeapon);
    EXPECT_TRUE(shop->getWeaponListView()->isVisible());
    EXPECT_FALSE(shop->getRoleListView()->isVisible());
    // An equal address proves it is the same row only because Kept still holds the old one; a
    // rebuilt row would have to live elsewhere in memory.
    EXPECT_EQ(game.weaponRow(3001), row.get());
}

TEST(ShopFrame, RestartAreaStartsExactlyOneStageWhenTappedTwice) {
    ShopHarness game;
    LevelUpLayer* shop = game.openShop();
    // Taken once, before anything moves. The button slides away after the first tap, and the later
    // taps must land where the player's finger still is.
    const engine::Point area = ShopHarness::worldCenterOf(shop->getRestartButton());
    game.tap(area);
    game.tap(area);
    // The first tap switches the button off at once, so neither the second tap nor the one half a
    // second later can start another stage.
    EXPECT_FALSE(ShopHarness::touchable(shop->getRestartButton()));
    game.stepSeconds(0.5);
    game.tap(area);
    EXPECT_EQ(game.analyticsCount("play_stage", "1"), 0) << "the stage starts when the slide ends";
    game.stepSeconds(1.0);
    EXPECT_EQ(game.analyticsCount("play_stage", "1"), 1);
    // The shop pointer can still be read after closing, because the harness retained it in
    // openShop and lets go only at the next opening or at its own end.
    EXPECT_FALSE(game.shopIsOpen());
    // Closed when the upgrade panel's slide ends; the other two were still on their last frame.
    EXPECT_FLOAT_EQ(shop->getUpgradePanel()->getPositionY(), game.h());
    EXPECT_LT(shop->getBottomPanel()->getPositionY(), -0.95f * game.h());
    EXPECT_GT(shop->getCurrencyBar()->getPositionY(), 0.95f * game.h());
    EXPECT_EQ(game.battle()->getBattleState(), Fighting);
}
