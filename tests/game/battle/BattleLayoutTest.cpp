// Where the battle's companions stand and fly, with the shipped skeletons: the dog keeps off the
// ammo bar's bullet icon, and the bird is on the screen, where a player can tap it, most of its time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BattleHarness.h"
#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

using battle_test::BattleHarness;
using engine::Point;
using engine::Rect;

using testing_support::worldBox;

TEST(BattleLayout, TheDogLeavesTheAmmoBarsBulletIconInSight) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    game.stepSeconds(1.5); // the panels have slid in
    engine::SpriteFrame* bulletFrame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("fight_bullet.png");
    engine::Sprite* icon = nullptr;
    for (engine::Sprite* sprite : game.findAll<engine::Sprite>(battle->getAmmoPanel()))
        if (bulletFrame && sprite->isFrameDisplayed(bulletFrame)) icon = sprite;
    ASSERT_NE(icon, nullptr);
    const Rect bullet = worldBox(icon);
    SpineModel* dog = battle->getDog();
    ASSERT_NE(dog, nullptr);
    for (const char* animation : {"stay", "boss", "win", "boom_left", "boom_right"}) {
        dog->playAnimation(0, animation, false);
        const int frames = static_cast<int>(dog->getTimeWithAnimationName(animation) * 60.f) + 1;
        for (int i = 0; i < frames; ++i) {
            game.step();
            const Rect box = worldBox(dog, dog->getBoundingBox());
            ASSERT_FALSE(box.intersectsRect(bullet)) << animation << " at frame " << i;
        }
    }
}

TEST(BattleLayout, TheBirdFliesAcrossTheVisibleScreen) {
    // Stage 2 has the bird.
    BattleHarness game([](GamePersistence* save) { save->updateStatge(); });
    GameMainLayer* battle = game.battle();
    ASSERT_NE(battle->getBird(), nullptr);
    ASSERT_NE(battle->getBirdButton(), nullptr);
    const Rect screen(0, 0, game.w(), game.h());
    for (const char* flight : {"1", "2", "3"}) {
        battle->getBird()->playAnimation(0, flight, true);
        // Ten seconds: where the button (what a tap must hit) has its centre.
        int seen = 0;
        const int frames = 600;
        for (int i = 0; i < frames; ++i) {
            game.step();
            const Rect button = worldBox(battle->getBirdButton());
            seen += screen.containsPoint(Point(button.getMidX(), button.getMidY()));
        }
        EXPECT_GE(seen, frames * 85 / 100) << "flight " << flight << ": on the screen " << seen << " frames";
    }
}
