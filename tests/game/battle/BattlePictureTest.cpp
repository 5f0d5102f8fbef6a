// A seeded battle drawn by the software rasteriser at the headless size, byte for byte, with each
// asset set: every hero and weapon owned, bullets, trails and coins in flight. The hash pins what
// the rasteriser makes of the game's real sheets, particles and skeletons; a change to what the
// battle draws (assets, layout) moves it too, and the failure gives the new hash and writes the
// picture. Both sets lay the battle out alike: every node stands where it stands with the other.
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "BattleHarness.h"
#include "engine/platform/AssetSet.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/scene/Scene.h"
#include "support/PixelHash.h"

namespace {

struct Placed {
    std::string kind;
    engine::Rect box;
    bool visible;
};

void collect(engine::Node* node, std::vector<Placed>& out) {
    out.push_back({typeid(*node).name(), testing_support::worldBox(node), node->isVisible()});
    for (engine::Node* child : node->getChildren())
        collect(child, out);
}

// Plays the seeded battle with the set and answers where everything stands; draws it when asked.
std::vector<Placed> playBattle(engine::AssetSet set, engine::SoftwareBackend* surface) {
    battle_test::BattleHarness game(
        [](GamePersistence* save) {
            for (int hero = 1002; hero <= 1006; ++hero)
                save->getNewRole(hero);
            for (int weapon = 3002; weapon <= 3006; ++weapon)
                save->getNewWeapon(weapon);
        },
        7, set);
    if (surface) engine::Director::getInstance()->setRenderBackend(surface);
    game.stepSeconds(1.1);
    game.touchDown(game.firePoint());
    game.stepSeconds(2.5);
    EXPECT_FALSE(game.battle()->getBullets().empty());
    EXPECT_FALSE(game.battle()->getGoldDrops().empty());
    std::vector<Placed> placed;
    collect(engine::Director::getInstance()->getRunningScene(), placed);
    engine::Director::getInstance()->setRenderBackend(nullptr);
    return placed;
}

TEST(BattlePicture, SeededBattleMatchesRecordedPicture) {
    struct Case {
        engine::AssetSet set;
        std::uint64_t recorded;
    };
    for (const Case& c : {Case{engine::AssetSet::Full, 0x1f4c4f6e2b943933ull},
                          Case{engine::AssetSet::Half, 0xb12199b058c69342ull}}) {
        const std::string name = engine::assetSetName(c.set);
        SCOPED_TRACE(name);
        engine::SoftwareBackend surface(414, 736);
        surface.setThreadCount(1);
        playBattle(c.set, &surface);
        const std::uint64_t hash = testing_support::pixelHash(surface.getPixels());
        if (hash != c.recorded)
            surface.savePng(std::string(SWINGSHOT_BINARY_DIR) + "/battle_picture_" + name + ".png");
        EXPECT_EQ(hash, c.recorded) << "new hash 0x" << std::hex << hash;
    }
}

TEST(BattlePicture, BothSetsLayTheBattleOutAlike) {
    const std::vector<Placed> full = playBattle(engine::AssetSet::Full, nullptr);
    const std::vector<Placed> half = playBattle(engine::AssetSet::Half, nullptr);
    ASSERT_EQ(full.size(), half.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        SCOPED_TRACE(full[i].kind);
        EXPECT_EQ(full[i].kind, half[i].kind);
        EXPECT_EQ(full[i].box, half[i].box) << "node " << i;
        EXPECT_EQ(full[i].visible, half[i].visible);
    }
}

} // namespace
