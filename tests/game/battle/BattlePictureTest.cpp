// A seeded battle drawn by the software rasteriser at the headless size, byte for byte: every
// hero and weapon owned, bullets, trails and coins in flight. The hash pins what the rasteriser
// makes of the game's real sheets, particles and skeletons; a change to what the battle draws
// (assets, layout) moves it too, and the failure gives the new hash and writes the picture.
#include <cstdint>
#include <string>

#include "BattleHarness.h"
#include "engine/render/SoftwareBackend.h"
#include "support/PixelHash.h"

namespace {

TEST(BattlePicture, SeededBattleMatchesRecordedPicture) {
    battle_test::BattleHarness game([](GamePersistence* save) {
        for (int hero = 1002; hero <= 1006; ++hero)
            save->getNewRole(hero);
        for (int weapon = 3002; weapon <= 3006; ++weapon)
            save->getNewWeapon(weapon);
    });
    engine::SoftwareBackend surface(414, 736);
    surface.setThreadCount(1);
    engine::Director::getInstance()->setRenderBackend(&surface);
    game.stepSeconds(1.1);
    game.touchDown(game.firePoint());
    game.stepSeconds(2.5);
    ASSERT_FALSE(game.battle()->getBullets().empty());
    ASSERT_FALSE(game.battle()->getGoldDrops().empty());
    const std::uint64_t hash = testing_support::pixelHash(surface.getPixels());
    const std::uint64_t recorded = 0x2cce4443671a606full;
    if (hash != recorded) surface.savePng(std::string(SWINGSHOT_BINARY_DIR) + "/battle_picture.png");
    EXPECT_EQ(hash, recorded) << "new hash 0x" << std::hex << hash;
    engine::Director::getInstance()->setRenderBackend(nullptr);
}

} // namespace
