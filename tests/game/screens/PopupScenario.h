#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/audio/AudioEngine.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/WyButton.h"
#include "shell/GameLayer.h"
#include "shell/ScreenUI.h"
#include "shell/WyAsync.h"
#include "shell/WyPlatform.h"
#include "shell/WyPlatformDelegate.h"
#include "support/LaunchHarness.h"

namespace popups_test {

// 2023-11-14 22:13:20 UTC: the first start of every scenario.
constexpr std::time_t kFirstStart = 1700000000;
constexpr std::uint32_t kSeed = 20240601;

// How a scenario's player comes to the game.
struct Start {
    // The login reward is due (a first start); otherwise today's is taken already.
    bool loginDue = false;
    // Seconds between the first start and this one (the clock runs on by that much).
    std::time_t away = 0;
    // Further changes to the save, made at the first start.
    std::function<void(GamePersistence*)> save;
    // A folder searched before the shipped assets (a damaged copy of some of them); none when empty.
    std::string assetsFirst;
};

// The launched game on a fixed clock in UTC, with the game scene (root layer, screen manager,
// battle screen) on stage after construction.
class PopupGame : public testing_support::LaunchHarness {
public:
    explicit PopupGame(Start start = Start()) : LaunchHarness(setup()) {
        // After the start: the tables come from the shipped assets, the screens meet the copy.
        if (!start.assetsFirst.empty())
            engine::FileUtils::getInstance()->setSearchPaths({start.assetsFirst, SWINGSHOT_ASSETS_DIR});
        if (start.save) start.save(save());
        engine::Clock::setFixedTime(kFirstStart + start.away);
        if (!start.loginDue) save()->updateLoginRewardInfo();
        enterGame();
        step();
    }

    GameMainLayer* battle() const {
        const auto& stack = ScreenUI::instance()->getScreenStack();
        return stack.empty() ? nullptr : dynamic_cast<GameMainLayer*>(stack.front());
    }

    // A host event delivered the way the host does: from a thread of its own, then one frame.
    void hostEvent(const std::string& name, const std::string& argument = std::string()) {
        std::thread host([&] { WyPlatformCallC(name, argument); });
        host.join();
        step();
    }

    std::size_t adRequests(int placement) const {
        return commandCount("showRewardAds", std::to_string(placement));
    }

    // The popup of the kind on stage, else the one open makes (as the battle screen does).
    template <class T, class Open> T* opened(Open open) {
        if (T* shown = findFirst<T>()) return shown;
        return open();
    }

    // Presses and releases on a button: down, then the seed for whatever the release draws, then up.
    void press(WyButton* button, std::uint32_t seedBeforeRelease = 0) {
        ASSERT_NE(button, nullptr);
        const engine::Point at = worldCenterOf(button);
        touchDown(at);
        if (seedBeforeRelease) engine::Random::seed(seedBeforeRelease);
        touchUp(at);
    }

private:
    static Setup setup() {
        Setup s;
        s.seed = kSeed;
        s.fixedTime = kFirstStart;
        return s;
    }
};

inline float popupScreenHeight() {
    return GameLayer::instance()->getScreenSize().height;
}

// The animation playing on a model's track 0, empty when none.
inline std::string playing(SpineModel* model) {
    if (!model || !model->getSkeleton()) return std::string();
    engine::TrackEntry* entry = model->getSkeleton()->getCurrent(0);
    return entry && entry->animation ? entry->animation->getName() : std::string();
}

// The lucky wheel's outcome for two draws, as the wheel's artwork defines its eight sectors.
struct Sector {
    int multiple;
    int slot;
};
inline Sector sectorOf(std::uint32_t first, std::uint32_t second) {
    const std::uint32_t r = first & 7u;
    if (r < 5) return {2, static_cast<int>(second % 5u) + 1};
    if (r < 7) return {5, static_cast<int>(second & 1u) + 1};
    return {10, 1};
}
// A seed whose first draws land on the sector.
inline std::uint32_t seedFor(Sector want) {
    for (std::uint32_t seed = 1; seed < 100000; ++seed) {
        engine::Random::seed(seed);
        const std::uint32_t first = engine::Random::next32();
        const std::uint32_t second = engine::Random::next32();
        const Sector got = sectorOf(first, second);
        if (got.multiple == want.multiple && got.slot == want.slot) return seed;
    }
    ADD_FAILURE() << "no seed for x" << want.multiple << " slot " << want.slot;
    return 1;
}

} // namespace popups_test
