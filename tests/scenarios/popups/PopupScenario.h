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
#include "support/BuildTextureKey.h"
#include "support/Harness.h"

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

// The whole game headless: the real tables, a fresh save in a temporary folder, a fixed clock in
// UTC, a seeded random source, recording audio and a host that records every command it is sent.
// The game scene (root layer, screen manager, battle screen) is on stage after construction.
class PopupGame : public testing_support::Harness {
public:
    explicit PopupGame(Start start = Start()) : Harness(true) {
        boot();
        if (!start.assetsFirst.empty())
            engine::FileUtils::getInstance()->setSearchPaths({start.assetsFirst, SWINGSHOT_ASSETS_DIR});
        GamePersistence* save = GamePersistence::getInstance();
        if (start.save) start.save(save);
        engine::Clock::setFixedTime(kFirstStart + start.away);
        if (!start.loginDue) save->updateLoginRewardInfo();
        runScene(GameLayer::scene());
        step();
    }
    ~PopupGame() override {
        engine::JavaBridge::unregisterAllStaticMethods();
        engine::SettingsStore::getInstance()->close();
        engine::Clock::clearFixedTime();
        engine::Random::unseed();
    }

    GameMainLayer* battle() const {
        const auto& stack = ScreenUI::instance()->getScreenStack();
        return stack.empty() ? nullptr : dynamic_cast<GameMainLayer*>(stack.front());
    }
    GamePersistence* save() const { return GamePersistence::getInstance(); }
    engine::RecordingAudioBackend* audio() const { return _audio; }
    std::size_t effectCount(const std::string& file) const { return _audio->count("playEffect", file); }

    // A host event delivered the way the host does: from a thread of its own, then one frame.
    void hostEvent(const std::string& name, const std::string& argument = std::string()) {
        std::thread host([&] { WyPlatformCallC(name, argument); });
        host.join();
        step();
    }

    std::size_t commandCount(const std::string& command, const std::string& argument) const {
        std::size_t n = 0;
        for (const auto& c : _commands)
            n += c.first == command && c.second == argument;
        return n;
    }
    std::size_t commandCount(const std::string& command) const {
        std::size_t n = 0;
        for (const auto& c : _commands)
            n += c.first == command;
        return n;
    }
    std::size_t adRequests(int placement) const {
        return commandCount("showRewardAds", std::to_string(placement));
    }
    std::size_t analytics(const std::string& event, const std::string& value) const {
        return commandCount("flurryRecord", WyFlurryArgument(event, value));
    }

    // The popup of the kind on stage, else the one open makes (as the battle screen does).
    template <class T, class Open> T* opened(Open open) {
        if (T* shown = findFirst<T>()) return shown;
        return open();
    }

    // The texts of the bitmap-font labels under a node, in tree order.
    std::vector<std::string> texts(engine::Node* root) const {
        std::vector<std::string> found;
        for (engine::LabelBMFont* label : findAll<engine::LabelBMFont>(root))
            found.push_back(label->getString());
        return found;
    }

    // Presses and releases on a button: down, then the seed for whatever the release draws, then up.
    void press(WyButton* button, std::uint32_t seedBeforeRelease = 0) {
        ASSERT_NE(button, nullptr);
        const engine::Point at = worldCenterOf(button);
        touchDown(at);
        if (seedBeforeRelease) engine::Random::seed(seedBeforeRelease);
        touchUp(at);
    }

protected:
    void onBoot() override {
        EXPECT_TRUE(testing_support::useBuildTextureKey());
        setenv("TZ", "UTC", 1);
        tzset();
        engine::Clock::setFixedTime(kFirstStart);
        engine::Random::seed(kSeed);
        _audio = engine::AudioEngine::getInstance()->useRecordingBackend();
        engine::SettingsStore::getInstance()->open(savePath());
        GameStatic::getInstance()->loadConfigs();
        GamePersistence::getInstance()->initLoad();
        // As the start-up does: the host-event queue and its receiver exist before any event.
        WyAsync::sharedAsync();
        WyPlatformDelegate::sharedDelegate();
        engine::JavaBridge::registerStaticMethod(
            "com/quorvan/jniSub/WyNativeInterface", "NativeInvoke", engine::JavaBridge::kStringStringToString,
            [this](const std::string& command, const std::string& argument) {
                _commands.emplace_back(command, argument);
                return std::string("true");
            });
    }

private:
    engine::RecordingAudioBackend* _audio = nullptr;
    std::vector<std::pair<std::string, std::string>> _commands;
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
