// The weapon list, played through touches on the shop's buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ShopHarness.h"
#include "TempDir.h"
#include "data/GameStatic.h"
#include "engine/platform/FileUtils.h"

using shop_test::MessageProbe;
using shop_test::ShopHarness;

namespace {

// The shipped tables. Stage 8: weapon 3002 (unlocked after stage 7) is for sale at 41.9 gold, 3003
// (unlocked after stage 17) is still locked.
ShopHarness::SaveEdit forSale(double gold) {
    return [gold](GamePersistence* save) {
        shop_test::setStage(save, 8);
        save->addGold(gold);
    };
}

// Opens the shop and slides the upgrade panel in.
void openUpgrades(ShopHarness& game) {
    game.openShop();
    game.chooseTab(kLevelUpTabShowUpgrades);
}

} // namespace

TEST(ShopWeapons, ExactlyEnoughGoldBuysAndPutsTheWeaponInUse) {
    ShopHarness game(forSale(41.9));
    openUpgrades(game);
    engine::Node* row = game.weaponRow(3002);
    ASSERT_NE(row, nullptr);
    engine::Node* buy = ShopHarness::rowChildAt(row, 0.8f, 0.5f);
    EXPECT_TRUE(ShopHarness::shows(buy, "weaponCanGet.png"));
    EXPECT_EQ(game.texts(buy), (std::vector<std::string>{"42"}));
    EXPECT_FALSE(ShopHarness::touchable(ShopHarness::rowBackground(row)))
        << "a row for sale cannot be selected";

    game.tapNode(buy);

    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 0.0);
    EXPECT_TRUE(game.save()->weaponOwned(3002));
    EXPECT_EQ(game.save()->getCurWeaponId(), 3002);
    EXPECT_EQ(game.battle()->getHero()->getWeaponId(), 3002);
    EXPECT_EQ(game.shop()->getGoldLabel()->getString(), "0");
    // Rebuilt as owned and selected; the former weapon's row is back to normal.
    WyButton* bought = ShopHarness::rowBackground(game.weaponRow(3002));
    EXPECT_TRUE(ShopHarness::touchable(bought));
    EXPECT_TRUE(ShopHarness::isSelected(bought));
    EXPECT_EQ(game.shop()->getSelectedWeaponButton(), bought);
    EXPECT_FALSE(ShopHarness::isSelected(ShopHarness::rowBackground(game.weaponRow(3001))));
    EXPECT_NE(ShopHarness::rowChildAt(game.weaponRow(3002), 0.8f, 0.7f), nullptr) << "power control";
    EXPECT_EQ(game.analyticsCount("buy_weapon", "Star Shuriken"), 1);
}

TEST(ShopWeapons, NotEnoughGoldPostsTheNoticeAndChangesNothing) {
    ShopHarness game(forSale(41.5));
    MessageProbe notEnough(kMsgNotEnoughGold);
    openUpgrades(game);
    ShopHarness::Kept row(game.weaponRow(3002));
    engine::Node* buy = ShopHarness::rowChildAt(row, 0.8f, 0.5f);
    EXPECT_TRUE(ShopHarness::shows(buy, "weaponCanNotGet.png"));

    game.tapNode(buy);

    EXPECT_EQ(notEnough.count, 1);
    EXPECT_EQ(game.alerts(), (std::vector<std::string>{"Not Enough Gold"}));
    EXPECT_FALSE(game.save()->weaponOwned(3002));
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 41.5);
    EXPECT_EQ(game.weaponRow(3002), row.get()) << "nothing is rebuilt";
    EXPECT_EQ(game.analyticsCount("buy_weapon", "Star Shuriken"), 0);
}

TEST(ShopWeapons, LockedRowReadsItsUnlockStage) {
    ShopHarness game(forSale(0));
    openUpgrades(game);
    // Unlocked after stage 17: still locked at stage 8, and at stage 17 itself (checked below).
    EXPECT_EQ(game.texts(game.weaponRow(3003)),
              (std::vector<std::string>{"Thunder Tube", "unlock level: 18"}));
    EXPECT_EQ(ShopHarness::rowBackground(game.weaponRow(3003)), nullptr);
}

TEST(ShopWeapons, LockedWhileTheStageEqualsTheUnlockStage) {
    ShopHarness game([](GamePersistence* save) { shop_test::setStage(save, 17); });
    openUpgrades(game);
    EXPECT_EQ(ShopHarness::rowBackground(game.weaponRow(3003)), nullptr);
    EXPECT_NE(ShopHarness::rowBackground(game.weaponRow(3002)), nullptr);
}

struct ControlCase {
    int weapon, power, bullets;
    const char* powerFrame;
    const char* bulletFrame;
};

// Every kind of control, one weapon each: maximum marks, free offers (no price), paid level-ups.
const ControlCase kControls[] = {
    {3001, 6, 6, "weaponLvMax.png", "weaponLvMax.png"},
    {3002, 6, 5, "weaponLvMax.png", "weaponLvUpFree.png"},
    {3003, 5, 6, "weaponLvUpFree.png", "weaponLvMax.png"},
    {3004, 3, 2, "weaponCanLvUp.png", "weaponCanLvUp.png"},
};

TEST(ShopWeapons, ControlsFollowTheLevels) {
    ShopHarness game([](GamePersistence* save) {
        shop_test::setStage(save, 30);
        for (const ControlCase& c : kControls)
            shop_test::setWeaponLevels(save, c.weapon, c.power, c.bullets);
        save->addGold(100000);
    });
    openUpgrades(game);
    for (const ControlCase& c : kControls) {
        engine::Node* row = game.weaponRow(c.weapon);
        engine::Node* power = ShopHarness::rowChildAt(row, 0.8f, 0.7f);
        engine::Node* bullets = ShopHarness::rowChildAt(row, 0.8f, 0.3f);
        EXPECT_TRUE(ShopHarness::shows(power, c.powerFrame)) << c.weapon << " power " << c.powerFrame;
        EXPECT_TRUE(ShopHarness::shows(bullets, c.bulletFrame)) << c.weapon << " bullets " << c.bulletFrame;
        const bool paid = std::string(c.powerFrame) == "weaponCanLvUp.png";
        EXPECT_EQ(game.texts(power).empty(), !paid) << c.weapon << ": only a paid level-up shows a price";
    }
    // The hero carries the weapon in use, and its portrait marks that row.
    EXPECT_EQ(game.battle()->getWeaponOwnerId(3001), 1001);
}

TEST(ShopWeapons, EveryFifthLevelIsFreeForAnAdvertisement) {
    ShopHarness game([](GamePersistence* save) { shop_test::setWeaponLevels(save, 3001, 5, 1); });
    openUpgrades(game);
    engine::Node* free = ShopHarness::rowChildAt(game.weaponRow(3001), 0.8f, 0.7f);
    ASSERT_TRUE(ShopHarness::shows(free, "weaponLvUpFree.png"));

    game.tapNode(free);
    EXPECT_EQ(game.commandCount("showRewardAds", "4"), 1);
    EXPECT_FALSE(ShopHarness::touchable(free)) << "one request at a time";
    EXPECT_EQ(game.analyticsCount("levelUp_weaponPowerForFree", "Pea Popper"), 1);

    game.hostEvent("rewardAdsOver", "4");
    EXPECT_EQ(game.save()->weaponsInfo["3001"]["weaponPowerLevel"].asInt(), 6);
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 0.0);
    // The free level is the weapon's last.
    EXPECT_TRUE(
        ShopHarness::shows(ShopHarness::rowChildAt(game.weaponRow(3001), 0.8f, 0.7f), "weaponLvMax.png"));
}

TEST(ShopWeapons, PaidLevelUpsSpendGoldAndRebuild) {
    ShopHarness game([](GamePersistence* save) { save->addGold(1000); });
    openUpgrades(game);
    const double power = game.save()->getPowerLvUpPrice(3001);
    const double bullets = game.save()->getBulletLvUpPrice(3001);
    game.tapNode(ShopHarness::rowChildAt(game.weaponRow(3001), 0.8f, 0.7f));
    game.tapNode(ShopHarness::rowChildAt(game.weaponRow(3001), 0.8f, 0.3f));
    EXPECT_EQ(game.save()->weaponsInfo["3001"]["weaponPowerLevel"].asInt(), 2);
    EXPECT_EQ(game.save()->weaponsInfo["3001"]["weaponBulletLevel"].asInt(), 2);
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 1000 - power - bullets);
    EXPECT_EQ(game.shop()->getGoldLabel()->getString(), RkGetFormatNumber(1000 - power - bullets));
    EXPECT_EQ(game.analyticsCount("levelUp_weaponPower", "Pea Popper"), 1);
    EXPECT_EQ(game.analyticsCount("levelUp_weaponBullet", "Pea Popper"), 1);
}

TEST(ShopWeapons, SelectingAnOwnedRowChangesTheWeaponInUse) {
    ShopHarness game([](GamePersistence* save) {
        shop_test::setStage(save, 8);
        save->getNewWeapon(3002);
    });
    openUpgrades(game);
    ShopHarness::Kept row(game.weaponRow(3001));
    // The weapon already in use: nothing happens, not even a rebuild.
    game.tap(ShopHarness::rowPoint(row, 0.5f, 0.5f));
    EXPECT_EQ(game.weaponRow(3001), row.get());

    game.tap(ShopHarness::rowPoint(game.weaponRow(3002), 0.5f, 0.5f));
    EXPECT_EQ(game.save()->getCurWeaponId(), 3002);
    EXPECT_EQ(game.battle()->getHero()->getWeaponId(), 3002);
    EXPECT_TRUE(ShopHarness::isSelected(ShopHarness::rowBackground(game.weaponRow(3002))));
    EXPECT_FALSE(ShopHarness::isSelected(ShopHarness::rowBackground(game.weaponRow(3001))));
}

// Drags the weapon list up by about 130 points in small steps (so the fling after it is short) and
// waits for it to settle; answers the content offset.
float dragListUp(ShopHarness& game) {
    engine::Node* row = game.weaponRow(3001);
    engine::Point p = ShopHarness::rowPoint(row, 0.5f, 0.5f);
    game.touchDown(p);
    for (int i = 0; i < 30; ++i) {
        p.y += 4.f;
        game.touchMove(p);
    }
    game.touchUp(p);
    game.stepSeconds(1.0);
    return game.shop()->getWeaponListView()->getContentOffset().y;
}

TEST(ShopWeapons, ScrollPositionSurvivesRebuildsAndHiddenPartsCannotBePressed) {
    ShopHarness game([](GamePersistence* save) {
        shop_test::setStage(save, 20);
        save->addGold(1000);
    });
    openUpgrades(game);
    MyScrollView* list = game.shop()->getWeaponListView();
    ASSERT_FLOAT_EQ(list->getContentOffset().y, 0.f) << "the weapon in use is the first row";
    const float offset = dragListUp(game);
    ASSERT_GT(offset, 100.f);

    // The first row's power button now lies above the view, its bullet button inside it.
    ShopHarness::Kept row(game.weaponRow(3001));
    engine::Node* power = ShopHarness::rowChildAt(row, 0.8f, 0.7f);
    engine::Node* bullets = ShopHarness::rowChildAt(row, 0.8f, 0.3f);
    const engine::Rect view = list->getRect();
    ASSERT_FALSE(view.containsPoint(ShopHarness::worldCenterOf(power)));
    ASSERT_TRUE(view.containsPoint(ShopHarness::worldCenterOf(bullets)));

    game.tapNode(power);
    EXPECT_EQ(game.save()->weaponsInfo["3001"]["weaponPowerLevel"].asInt(), 1) << "pressed outside the view";
    EXPECT_EQ(game.weaponRow(3001), row.get());

    game.tapNode(bullets);
    EXPECT_EQ(game.save()->weaponsInfo["3001"]["weaponBulletLevel"].asInt(), 2);
    EXPECT_NE(game.weaponRow(3001), row.get()) << "rebuilt";
    EXPECT_FLOAT_EQ(list->getContentOffset().y, offset);
}

TEST(ShopWeapons, ScrollsToTheWeaponInUseWhenFirstShown) {
    ShopHarness game([](GamePersistence* save) {
        shop_test::setStage(save, 30);
        save->getNewWeapon(3004);
        save->changeWeapon(3004);
    });
    game.openShop();
    // Built on opening though the panel is still above the screen: the fourth row at the top.
    EXPECT_FLOAT_EQ(game.shop()->getWeaponListView()->getContentOffset().y, 3 * 332.f);
    EXPECT_EQ(game.shop()->getWeaponListView()->itemCount,
              static_cast<int>(GameStatic::getInstance()->weaponTable.size()));
}

// The list's rows sit inside the frame drawn behind the list, the weapon rows and the hero rows.
TEST(ShopWeapons, RowsSitInsideTheListFrame) {
    ShopHarness game;
    openUpgrades(game);
    game.stepSeconds(1.0);
    engine::Sprite* frame = nullptr;
    for (engine::Sprite* sprite : game.findAll<engine::Sprite>(game.shop()->getUpgradePanel()))
        if (ShopHarness::shows(sprite, "fight_tongyong_bottom.png")) frame = sprite;
    ASSERT_NE(frame, nullptr);
    const engine::Rect box = testing_support::worldBox(frame);
    for (int tab : {kLevelUpTabWeapon, kLevelUpTabRole}) {
        game.chooseTab(tab);
        MyScrollView* list =
            tab == kLevelUpTabWeapon ? game.shop()->getWeaponListView() : game.shop()->getRoleListView();
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(list->getContainer()->getChildren().empty());
        for (engine::Node* cell : list->getContainer()->getChildren()) {
            const engine::Rect row = testing_support::worldBox(cell);
            EXPECT_GE(row.getMinX(), box.getMinX()) << tab << " row " << cell->getTag();
            EXPECT_LE(row.getMaxX(), box.getMaxX()) << tab << " row " << cell->getTag();
        }
    }
}

namespace {
// The shipped weapon and hero tables with weapon 3003 and hero 1002 locked at the largest int.
std::string lockedForEver(const testing_support::TempDir& dir) {
    std::filesystem::create_directories(dir.file("json"));
    for (const char* table : {"weapon", "hero"}) {
        const std::string name = std::string("json/") + table + ".json";
        Json::Value rows;
        std::ifstream in(std::string(SWINGSHOT_ASSETS_DIR) + "/" + name);
        EXPECT_TRUE(Json::Reader().parse(in, rows, false)) << name;
        rows[std::string(table) == "weapon" ? "3003" : "1002"]["lockLevel"] = 2147483647;
        std::ofstream(dir.file(name)) << rows.toStyledString();
    }
    return dir.path();
}
} // namespace

// A lock level past the last stage, read through the real loader: the rows say a level after the
// last stage (the shop adds one to the lock level) and stay locked.
TEST(ShopWeapons, ALockLevelOfTheLargestIntReadsAsPastTheLastStage) {
    testing_support::TempDir dir;
    const std::string tables = lockedForEver(dir);
    ShopHarness game([&tables](GamePersistence*) {
        engine::FileUtils::getInstance()->setSearchPaths({tables, SWINGSHOT_ASSETS_DIR});
        ASSERT_TRUE(GameStatic::getInstance()->loadConfigs());
    });
    openUpgrades(game);
    EXPECT_EQ(game.texts(game.weaponRow(3003)),
              (std::vector<std::string>{"Thunder Tube", "unlock level: 152"}));
    EXPECT_EQ(ShopHarness::rowBackground(game.weaponRow(3003)), nullptr);
    game.chooseTab(kLevelUpTabRole);
    const std::vector<std::string> hero = game.texts(game.heroRow(1002));
    ASSERT_FALSE(hero.empty());
    EXPECT_EQ(hero.back(), "unlock level: 152");
    EXPECT_EQ(ShopHarness::rowBackground(game.heroRow(1002)), nullptr);
}
