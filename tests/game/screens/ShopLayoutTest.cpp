// The shop's rows read at a glance: every text inside its button and its row, no text over
// another or over a stat's icon or mark, and every weapon control marked with the stat it raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopHarness.h"

using shop_test::ShopHarness;

namespace {

// Every kind of row: locked, for sale (weapon 3003 and hero 1003), owned with a paid level-up, a
// free offer and the maximum mark, and values long enough to crowd their line.
void everyKindOfRow(GamePersistence* save) {
    // The levels choose the controls: 2 and 3 give paid level-ups, 5 a free offer, 30 and 40 the
    // maximum mark. The frames expected in the test of the weapon controls depend on these
    // numbers, so change both together.
    shop_test::setStage(save, 40);
    shop_test::setWeaponLevels(save, 3001, 2, 3);
    shop_test::setWeaponLevels(save, 3002, 5, 40);
    shop_test::setWeaponLevels(save, 3004, 40, 30);
    shop_test::setHeroLevel(save, 1002, 20);
    shop_test::setHeroLevel(save, 1004, 5);
    save->addGold(123456789);
    save->addDiamond(3);
}

// A measured rectangle in world coordinates, with the text or frame name that identifies it in a
// failure message.
struct Box {
    std::string what;
    engine::Rect rect;
};

// The rectangles shrunk by a pixel: boxes that only touch do not overlap.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    // All four conditions must hold. If a spans 0 to 10 across and b starts at 9, then 9 + 1 < 10
    // fails and they count as apart; with b starting at 8 they overlap across, and the heights
    // decide.
    return a.getMinX() + 1 < b.getMaxX() && b.getMinX() + 1 < a.getMaxX() && a.getMinY() + 1 < b.getMaxY() &&
           b.getMinY() + 1 < a.getMaxY();
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    // Each side may stick out by half a unit, which absorbs rounding in the positions: inside an
    // outer box from 0 to 100, a box from -0.5 to 100.5 still passes.
    return inner.getMinX() >= outer.getMinX() - 0.5f && inner.getMaxX() <= outer.getMaxX() + 0.5f &&
           inner.getMinY() >= outer.getMinY() - 0.5f && inner.getMaxY() <= outer.getMaxY() + 0.5f;
}

// Climbs from the node's parent and returns the nearest button below the row. The row itself is
// not considered, and a text outside every button gives null, which the caller skips.
WyButton* buttonAbove(engine::Node* node, engine::Node* row) {
    for (engine::Node* n = node->getParent(); n && n != row; n = n->getParent())
        if (auto* button = dynamic_cast<WyButton*>(n)) return button;
    return nullptr;
}

// Gathers the boxes of the row's texts and stat marks first, then compares them with the row and
// with each other. The list's name serves only the failure messages.
void checkRow(ShopHarness& game, engine::Node* row, const std::string& list) {
    const std::string at = list + " row " + std::to_string(row->getTag());
    const engine::Rect rowBox = testing_support::worldBox(row);
    std::vector<Box> texts;
    // Hidden or empty labels draw nothing, so their boxes must not count as overlaps.
    for (auto* label : game.findAll<engine::LabelBMFont>(row))
        if (label->isVisible() && !label->getString().empty())
            texts.push_back({label->getString(), testing_support::worldBox(label)});
    for (auto* label : game.findAll<engine::LabelTTF>(row))
        if (label->isVisible()) texts.push_back({label->getString(), testing_support::worldBox(label)});
    // Without a text the loops below would check nothing and the row would pass. A failure here
    // leaves only this function, so the caller goes on to the next row.
    ASSERT_FALSE(texts.empty()) << at;

    std::vector<Box> marks;
    for (auto* sprite : game.findAll<engine::Sprite>(row))
        for (const char* frame :
             {"Weapons_power.png", "Weapons_danyao.png", "levelUpMarkPower.png", "levelUpMarkBullet.png"})
            if (ShopHarness::shows(sprite, frame))
                marks.push_back({frame, testing_support::worldBox(sprite)});

    // The inner loop starts at i + 1, so each pair is compared once and no text with itself: three
    // texts make three pairs.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(inside(texts[i].rect, rowBox)) << at << ": \"" << texts[i].what << "\" leaves its row";
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(overlap(texts[i].rect, texts[j].rect))
                << at << ": \"" << texts[i].what << "\" over \"" << texts[j].what << "\"";
        for (const Box& mark : marks)
            EXPECT_FALSE(overlap(texts[i].rect, mark.rect))
                << at << ": \"" << texts[i].what << "\" over " << mark.what;
    }
    // A second pass over the labels, because finding the button needs the node's parents and a Box
    // keeps only the rectangle. The limit is the button's image, not the button node.
    for (auto* label : game.findAll<engine::LabelBMFont>(row)) {
        if (WyButton* button = buttonAbove(label, row)) {
            EXPECT_TRUE(
                inside(testing_support::worldBox(label), testing_support::worldBox(button->getImage())))
                << at << ": \"" << label->getString() << "\" leaves its button";
        }
    }
}

} // namespace

TEST(ShopLayout, EveryRowsTextsStayInsideAndApart) {
    ShopHarness game(everyKindOfRow);
    game.openShop();
    game.chooseTab(kLevelUpTabShowUpgrades);
    for (int tab : {kLevelUpTabWeapon, kLevelUpTabRole}) {
        // The tab is chosen before its list is asked for, and the null check stops the test before
        // the list is used.
        game.chooseTab(tab);
        MyScrollView* list =
            tab == kLevelUpTabWeapon ? game.shop()->getWeaponListView() : game.shop()->getRoleListView();
        ASSERT_NE(list, nullptr);
        for (engine::Node* row : list->getContainer()->getChildren())
            checkRow(game, row, tab == kLevelUpTabWeapon ? "weapon" : "hero");
    }
}

TEST(ShopLayout, WeaponControlsSayWhichStatTheyRaiseAndRowsTheirWeapon) {
    ShopHarness game(everyKindOfRow);
    game.openShop();
    game.chooseTab(kLevelUpTabShowUpgrades);
    struct Case {
        int weapon;
        const char* power;
        const char* bullets;
    };
    // A paid level-up, a free offer and the maximum, on both lines.
    for (const Case& c : {Case{3001, "weaponCanLvUp.png", "weaponCanLvUp.png"},
                          Case{3002, "weaponLvUpFree.png", "weaponLvMax.png"},
                          Case{3004, "weaponLvMax.png", "weaponLvMax.png"}}) {
        engine::Node* row = game.weaponRow(c.weapon);
        ASSERT_NE(row, nullptr) << c.weapon;
        engine::Node* power = ShopHarness::rowChildAt(row, 0.8f, 0.7f);
        engine::Node* bullets = ShopHarness::rowChildAt(row, 0.8f, 0.3f);
        // These checks end the test on failure, because the marks are then looked for among the
        // children of these same two nodes.
        ASSERT_TRUE(ShopHarness::shows(power, c.power)) << c.weapon;
        ASSERT_TRUE(ShopHarness::shows(bullets, c.bullets)) << c.weapon;
        // Looks at direct children only; a mark nested deeper in the control would not be found.
        auto marked = [](engine::Node* control, const char* mark) {
            for (engine::Node* child : control->getChildren())
                if (ShopHarness::shows(child, mark)) return true;
            return false;
        };
        EXPECT_TRUE(marked(power, "levelUpMarkPower.png")) << c.weapon;
        EXPECT_TRUE(marked(bullets, "levelUpMarkBullet.png")) << c.weapon;
        const std::string name = GameStatic::getInstance()->getWeaponName(c.weapon);
        // One label equal to the whole name is enough; the row's other texts are ignored.
        bool named = false;
        for (auto* label : game.findAll<engine::LabelBMFont>(row))
            named = named || label->getString() == name;
        EXPECT_TRUE(named) << c.weapon << " shows its name " << name;
    }
    // A weapon for sale names itself too and says "Buy" on its button (the frame's caption).
    engine::Node* forSale = game.weaponRow(3003);
    // The save edit gives 3003 no levels, so it is unlocked but not owned. Its single button sits
    // at half the row's height, where owned rows have two controls at 0.7 and 0.3, and the frame
    // is the one for enough gold.
    ASSERT_NE(forSale, nullptr);
    EXPECT_TRUE(ShopHarness::shows(ShopHarness::rowChildAt(forSale, 0.8f, 0.5f), "weaponCanGet.png"));
}
