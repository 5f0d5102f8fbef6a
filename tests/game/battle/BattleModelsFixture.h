/*
 * Lets a test build single battle models on a headless stage, with no battle screen behind them.
 * SetUp fixes the random seed, then loads the config tables and the sprite sheets before the test
 * body creates any model. Shooters note the angle offset of each volley in a list, and
 * currentAnimation reads what a skeleton is playing on track 0.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Director.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/kit/KitTestSupport.h"
#include "support/BuildTextureKey.h"

namespace battle_test {

// A shooter whose volleys are recorded instead of handed to a battle screen.
class RecordingAttacker : public Attacker {
public:
    static RecordingAttacker* create(int roleId, int weaponId, AttackerType type) {
        auto* attacker = new RecordingAttacker();
        // Until autorelease() the object has no other owner, so a failed init must delete it here.
        // On success the pool owns it, and a caller keeps it by giving it a parent.
        if (!attacker->init(roleId, weaponId, type, nullptr)) {
            delete attacker;
            return nullptr;
        }
        attacker->autorelease();
        return attacker;
    }
    std::vector<float> offsets;

protected:
    void shootBullet(float angleOffset) override { offsets.push_back(angleOffset); }
};

// The headless game with the real tables, a fresh save and the battle's sprite sheets.
class BattleModels : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::seed(7);
        // A fatal failure here leaves SetUp before the sheets load, and GoogleTest then skips the
        // test body.
        ASSERT_TRUE(testing_support::useBuildTextureKey()) << "no texture key in the build settings";
        GameStatic::getInstance()->loadConfigs();
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet :
             {"TP/Attackers1001.plist", "TP/Attackers1002.plist", "TP/Attackers1003.plist",
              "TP/Attackers1004.plist", "TP/Attackers1005.plist", "TP/Attackers1006.plist",
              "TP/Bullets.plist", "TP/Enemies.plist", "TP/commonUI.plist", "TP/Obstacle.plist"})
            frames->addSpriteFramesWithFile(sheet);
    }

    float screenWidth() const { return engine::Director::getInstance()->getWinSize().width; }
    float screenHeight() const { return engine::Director::getInstance()->getWinSize().height; }

    RecordingAttacker* addShooter(int hero, int weapon, AttackerType type = kAttackerHero) {
        RecordingAttacker* a = RecordingAttacker::create(hero, weapon, type);
        h.stage()->addChild(a);
        return a;
    }

    // Constructed with the fixture, so it already exists when SetUp runs.
    kit_test::GameHarness h;
};

// The animation playing on track 0 of a skeleton node ("" when none) and whether it loops.
inline std::string currentAnimation(engine::SkeletonNode* skeleton, bool* loop = nullptr) {
    engine::TrackEntry* entry = skeleton ? skeleton->getCurrent(0) : nullptr;
    if (!entry || !entry->animation) return "";
    // Written only when an animation is found; with "" the caller's value stays, so set it
    // beforehand.
    if (loop) *loop = entry->loop;
    return entry->animation->getName();
}

} // namespace battle_test
