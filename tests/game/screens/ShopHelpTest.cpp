// After a lost stage the shop points at the upgrade that would help most: a glow on the weapon in
// use's power or bullet control, whichever adds more damage to its magazine and can be taken now,
// and on the tab that shows the upgrades. A picture only: the save and the host hear nothing of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ShopHarness.h"
#include "data/JsonRead.h"

using shop_test::ShopHarness;

namespace {

constexpr int kWeapon = 3002;

// Damage one more level adds to the weapon's magazine, from the shipped tables.
double powerGain(GamePersistence* save) {
    const Json::Value& row = jsonread::byId(GameStatic::getInstance()->weaponTable, kWeapon);
    return save->getWeaponBullets(kWeapon) * jsonread::toDouble(jsonread::member(row, "powerGrowth"));
}
double bulletGain(GamePersistence* save) {
    const Json::Value& row = jsonread::byId(GameStatic::getInstance()->weaponTable, kWeapon);
    return jsonread::toInt(jsonread::member(row, "bulletGrowth")) * save->getWeaponPower(kWeapon);
}

struct Case {
    const char* name;
    bool lost;
    int power, bullets;       // levels of the weapon in use
    const char* gold;         // "both", "cheaper" or "none": what the gold covers
    const char* glowExpected; // "best", "cheaper", "power" or "none"
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {"won: nothing glows", false, 2, 2, "both", "none"},
    {"lost with gold for both: the bigger gain", true, 2, 2, "both", "best"},
    {"lost with gold for the cheaper only", true, 2, 2, "cheaper", "cheaper"},
    {"lost without gold: nothing", true, 2, 2, "none", "none"},
    // A free offer costs no gold: it can be taken.
    {"lost, power free, no gold", true, 5, 2, "none", "power"},
};

bool glows(engine::Node* node, const char* frame) {
    for (engine::Node* child : node->getChildren())
        if (ShopHarness::shows(child, frame)) return true;
    return false;
}

// What the shop must leave alone.
std::string saved(GamePersistence* save) {
    return save->baseInfo.toStyledString() + save->weaponsInfo.toStyledString() +
           save->herosInfo.toStyledString();
}

} // namespace

class ShopHelp : public ::testing::TestWithParam<Case> {};

TEST_P(ShopHelp, AfterALossTheUpgradeThatHelpsMostGlows) {
    const Case& c = GetParam();
    {
        ShopHarness game([&c](GamePersistence* save) {
            shop_test::setStage(save, 30);
            shop_test::setWeaponLevels(save, kWeapon, c.power, c.bullets);
            save->baseInfo["curWeaponId"] = kWeapon;
            const double power = save->getPowerLvUpPrice(kWeapon);
            const double bullets = save->getBulletLvUpPrice(kWeapon);
            const std::string gold = c.gold;
            save->addGold(gold == "both"      ? std::max(power, bullets)
                          : gold == "cheaper" ? std::min(power, bullets)
                                              : 0.0);
        });
        ASSERT_EQ(game.save()->getCurWeaponId(), kWeapon) << c.name;
        if (c.lost) {
            game.battle()->getHero()->setBulletsCnt(0);
            game.step(3);
            ASSERT_EQ(game.battle()->getBattleState(), Lost) << c.name;
        }
        const std::string before = saved(game.save());
        const std::size_t commands = game.commands().size();
        game.openShop();

        engine::Node* row = game.weaponRow(kWeapon);
        ASSERT_NE(row, nullptr) << c.name;
        const bool powerGlows = glows(ShopHarness::rowChildAt(row, 0.8f, 0.7f), "levelUpHint.png");
        const bool bulletsGlow = glows(ShopHarness::rowChildAt(row, 0.8f, 0.3f), "levelUpHint.png");
        std::string expected = c.glowExpected;
        if (expected == "best")
            expected = powerGain(game.save()) >= bulletGain(game.save()) ? "power" : "bullets";
        if (expected == "cheaper")
            expected = game.save()->getPowerLvUpPrice(kWeapon) < game.save()->getBulletLvUpPrice(kWeapon)
                           ? "power"
                           : "bullets";
        EXPECT_EQ(powerGlows, expected == "power") << c.name;
        EXPECT_EQ(bulletsGlow, expected == "bullets") << c.name;
        EXPECT_EQ(glows(game.tab(kLevelUpTabShowUpgrades), "levelUpTabHint.png"), expected != "none")
            << c.name;
        EXPECT_EQ(game.shop()->getHelpGlow() != nullptr, expected != "none") << c.name;
        EXPECT_EQ(saved(game.save()), before) << c.name;
        EXPECT_EQ(game.commands().size(), commands) << c.name << ": the shop's opening sends nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Shop, ShopHelp, ::testing::ValuesIn(kCases));
