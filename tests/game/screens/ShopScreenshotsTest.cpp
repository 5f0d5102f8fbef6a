// Pictures of the shop on each tab, drawn by the software backend, for a look by eye; the test
// itself checks that each picture was written and shows the shop rather than a blank surface.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ShopHarness.h"
#include "engine/render/SoftwareBackend.h"

using shop_test::ShopHarness;

namespace {

// A save with locked, for-sale and owned rows on both lists, and an owned weapon at each kind of control.
void mixedSave(GamePersistence* save) {
    shop_test::setStage(save, 20);
    shop_test::setWeaponLevels(save, 3002, 5, 3);
    shop_test::setWeaponLevels(save, 3003, 40, 30);
    // Bolt at the maximum, Twin for sale: "Buy" beside Captain Pip's "Level up".
    shop_test::setHeroLevel(save, 1002, 20);
    save->addGold(1000);
    save->addDiamond(12);
}

std::string pictureDir() {
    std::string dir = std::string(SWINGSHOT_BINARY_DIR) + "/screenshots/shop";
    std::filesystem::create_directories(dir);
    return dir;
}

// Distinct colours in a coarse sample of the surface.
std::size_t colourCount(const engine::SoftwareBackend& surface) {
    std::set<unsigned> colours;
    for (int y = 0; y < surface.getHeight(); y += 7)
        for (int x = 0; x < surface.getWidth(); x += 7) {
            engine::Color4B c = surface.pixelAt(x, y);
            colours.insert((unsigned(c.r) << 16) | (unsigned(c.g) << 8) | c.b);
        }
    return colours.size();
}

} // namespace

// Pictures only the frames it is asked to, on the null backend otherwise.
class Pictures {
public:
    explicit Pictures(ShopHarness& game) : _game(game), _surface(621, 1104) {}
    void take(const std::string& name) {
        engine::Director* director = engine::Director::getInstance();
        director->setRenderBackend(&_surface);
        _game.step();
        director->setRenderBackend(nullptr);
        const std::string path = pictureDir() + "/" + name + ".png";
        EXPECT_TRUE(_surface.savePng(path)) << path;
        EXPECT_GT(colourCount(_surface), 20u) << name;
    }

private:
    ShopHarness& _game;
    engine::SoftwareBackend _surface;
};

TEST(ShopScreenshots, AfterALostStage) {
    ShopHarness game([](GamePersistence* save) {
        shop_test::setStage(save, 20);
        shop_test::setWeaponLevels(save, 3002, 3, 4);
        save->baseInfo["curWeaponId"] = 3002;
        // No supply offer comes over the shop while it is pictured.
        save->setBulletSuppied(true);
        save->addGold(400);
    });
    game.battle()->getHero()->setBulletsCnt(0);
    game.step(3);
    ASSERT_EQ(game.battle()->getBattleState(), Lost);
    game.openShop();
    game.chooseTab(kLevelUpTabShowUpgrades);
    Pictures(game).take("after_loss");
}

TEST(ShopScreenshots, EachTab) {
    ShopHarness game(mixedSave);
    Pictures pictures(game);
    auto picture = [&](const std::string& name) { pictures.take(name); };

    game.openShop();
    picture("speed_buff");
    game.chooseTab(kLevelUpTabShowUpgrades);
    picture("weapons");
    game.chooseTab(kLevelUpTabRole);
    picture("heroes");
    game.chooseTab(kLevelUpTabGoldBuff);
    picture("gold_buff");
}
