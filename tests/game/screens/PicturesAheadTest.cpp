// Every picture a screen draws in its first frames was decoded ahead, while the screen before it
// still showed: the logo for the daily reward, the daily reward for the battle, the battle's end
// for the collection, the collection for the shop, the shop for the next stage. The decoders are
// given the wall time each screen would give them (waitUntilDecoded), so the check is about what
// was asked for, not how fast a machine decodes.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/media/Texture2D.h"
#include "engine/media/TextureDecodeQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "game/battle/BattleHarness.h"
#include "screens/BulletSupply.h"
#include "screens/CollectionLayer.h"
#include "screens/LoginReward.h"
#include "screens/ScreenPictures.h"
#include "shell/WyPlatform.h"
#include "support/LaunchHarness.h"

namespace {

// Notes each texture that reaches it still encoded, then reads its pixels as a drawing backend
// would: the decode this frame would have waited for.
class UndecodedDraws : public engine::RenderBackend {
public:
    void drawBatch(const engine::DrawBatch& batch) override {
        if (!batch.texture || batch.texture->isDecoded()) return;
        names.insert(batch.texture->getPath());
        batch.texture->getPixels();
    }
    std::set<std::string> names;
};

std::string listed(const std::set<std::string>& names) {
    std::string all;
    for (const std::string& name : names)
        all += " " + name;
    return all;
}

// The real start-up: the logo, its wait, the game scene.
class StartHarness : public testing_support::LaunchHarness {
public:
    ~StartHarness() override { engine::Director::getInstance()->setRenderBackend(nullptr); }
    bool stepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            step();
        return done();
    }
};

template <class T> T* topScreen() {
    const auto& stack = ScreenUI::instance()->getScreenStack();
    return stack.empty() ? nullptr : dynamic_cast<T*>(stack.at(stack.size() - 1));
}

template <class T> T* topPopup() {
    const auto& popups = ScreenUI::instance()->getGameLayerChildren();
    return popups.empty() ? nullptr : dynamic_cast<T*>(popups.at(popups.size() - 1));
}

} // namespace

TEST(PicturesAhead, TheDailyRewardAndTheBattleFindTheirPicturesDecodedAfterTheLogo) {
    StartHarness h;
    UndecodedDraws draws;
    engine::Director::getInstance()->setRenderBackend(&draws);
    h.step();
    EXPECT_EQ(draws.names,
              (std::set<std::string>{engine::FileUtils::getInstance()->fullPathForFilename("logo.png")}))
        << "the first frame's own";
    WyPlatformCallC("rewardAdsLoaded", "");
    h.step(20);
    engine::TextureDecodeQueue::getInstance()->waitUntilDecoded();
    draws.names.clear();

    ASSERT_TRUE(h.stepUntil([] { return topScreen<LoginReward>() != nullptr; }, 120));
    h.step(30);
    EXPECT_TRUE(draws.names.empty()) << "the daily reward drew" << listed(draws.names);
    // The battle's pictures decode while the reward shows, for as long as a player reads it.
    engine::TextureDecodeQueue::getInstance()->waitUntilDecoded();
    LoginReward* reward = topScreen<LoginReward>();
    ASSERT_NE(reward, nullptr);
    h.tapNode(reward->getFetchButton());
    ASSERT_TRUE(h.stepUntil([] { return topScreen<GameMainLayer>() != nullptr; }, 240));
    h.step(120);
    EXPECT_TRUE(draws.names.empty()) << "the battle drew" << listed(draws.names);
}

TEST(PicturesAhead, ThePopupsAfterAStageFindTheirPicturesDecodedAtItsEnd) {
    battle_test::BattleHarness game;
    // What the logo asked for, and the logo's time to decode it.
    screen_pictures::prefetchStart();
    engine::TextureDecodeQueue* queue = engine::TextureDecodeQueue::getInstance();
    queue->waitUntilDecoded();
    UndecodedDraws draws;
    engine::Director::getInstance()->setRenderBackend(&draws);
    GameMainLayer* battle = game.battle();

    // Won: the collection, the unlock notice when there is one, the shop.
    battle->getEnemy()->setHp(0.0);
    ASSERT_TRUE(game.stepUntil([&] { return battle->getBattleState() == Won; }, 10));
    queue->waitUntilDecoded();
    // Each popup asks for what follows it; a player looks at it for a while.
    ASSERT_TRUE(game.playUntil([] { return topPopup<CollectionLayer>() != nullptr; }, 30 * 60));
    queue->waitUntilDecoded();
    ASSERT_TRUE(game.playUntil([] { return topPopup<LevelUpLayer>() != nullptr; }, 30 * 60));
    queue->waitUntilDecoded();
    game.step(120);
    EXPECT_TRUE(draws.names.empty()) << "a win's popups drew" << listed(draws.names);
    ASSERT_TRUE(game.playUntil([&] { return battle->getBattleState() == Fighting; }, 30 * 60));

    // Lost: the bullet supply.
    battle->getHero()->setBulletsCnt(0);
    ASSERT_TRUE(game.stepUntil([&] { return battle->getBattleState() == Lost; }, 300));
    queue->waitUntilDecoded();
    ASSERT_TRUE(game.stepUntil([] { return topPopup<BulletSupply>() != nullptr; }, 300));
    game.step(60);
    EXPECT_TRUE(draws.names.empty()) << "the bullet supply drew" << listed(draws.names);
    engine::Director::getInstance()->setRenderBackend(nullptr);
}
