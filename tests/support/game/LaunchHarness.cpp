/*
 * Starts the game through its application delegate on a booted test engine and lets a test see
 * what it did. Booting puts the seed, the recorded sound and the answering host in place before
 * the game's start callback runs, and a later call takes the game from the logo to its own scene.
 * Commands to the host collect in one list, which the counting methods search.
 */
#include "support/LaunchHarness.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "data/GamePersistence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scene.h"
#include "shell/GameLayer.h"
#include "shell/WyPlatform.h"
#include "shell/logoLayer.h"
#include "support/GameServices.h"

namespace testing_support {

// The base is told to defer so that boot() runs here, where it reaches this class's onBoot();
// _setup must be filled by then, because the hook reads it.
LaunchHarness::LaunchHarness(Setup setup) : Harness(true), _setup(setup) {
    boot();
    if (!_setup.deferLaunch) {
        // An EXPECT, since GoogleTest's ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(launch()) << "the start callback failed";
    }
}

// The director points at _app and the host method captures this, so both are withdrawn before the
// members go. The base destructor clears the engine afterwards, and _zone gives TZ back in
// between.
LaunchHarness::~LaunchHarness() {
    engine::Director::getInstance()->setApplicationDelegate(nullptr);
    engine::JavaBridge::unregisterAllStaticMethods();
    engine::SettingsStore::getInstance()->close();
    engine::Clock::clearFixedTime();
    engine::Random::unseed();
    endGameServices();
}

void LaunchHarness::onBoot() {
    // With a time of 0 neither the clock nor the process's time zone is touched.
    if (_setup.fixedTime != 0) {
        _zone.set("UTC");
        engine::Clock::setFixedTime(_setup.fixedTime);
    }
    engine::Random::seed(_setup.seed);
    engine::useAssetSet(_setup.assetSet, {SWINGSHOT_ASSETS_DIR});
    _audio = engine::AudioEngine::getInstance()->useRecordingBackend();
    engine::JavaBridge::registerStaticMethod(kWyHostClassName, kWyHostInvokeMethod,
                                             engine::JavaBridge::kStringStringToString,
                                             [this](const std::string& command, const std::string& argument) {
                                                 _commands.emplace_back(command, argument);
                                                 return std::string("true");
                                             });
}

bool LaunchHarness::launch() {
    engine::Director* director = engine::Director::getInstance();
    director->setApplicationDelegate(&_app);
    return director->run();
}

void LaunchHarness::enterGame() {
    // The logo's own way in, from a timer as when its wait ends: what the new scene schedules while
    // the frame runs starts with the next frame, the one the game spends on stage.
    logoLayer* logo = findFirst<logoLayer>();
    // A failed ASSERT leaves only this method, so the calling test goes on unless it checks for a
    // fatal failure.
    ASSERT_NE(logo, nullptr) << "the logo scene is not running";
    logo->scheduleOnce(&logoLayer::enterGameLayer, 0.f);
    step(2);
    ASSERT_EQ(GameLayer::instance()->getParent(), static_cast<engine::Node*>(runningScene()));
}

GamePersistence* LaunchHarness::save() const {
    return GamePersistence::getInstance();
}

float LaunchHarness::w() const {
    return engine::Director::getInstance()->getWinSize().width;
}

float LaunchHarness::h() const {
    return engine::Director::getInstance()->getWinSize().height;
}

std::vector<std::string> LaunchHarness::texts(engine::Node* root) const {
    std::vector<std::string> found;
    for (engine::LabelBMFont* label : findAll<engine::LabelBMFont>(root))
        found.push_back(label->getString());
    return found;
}

std::size_t LaunchHarness::effectCount(const std::string& file) const {
    return _audio->count("playEffect", file);
}

std::size_t LaunchHarness::commandCount(const std::string& command, const std::string& argument) const {
    std::size_t n = 0;
    for (const auto& c : _commands)
        n += c.first == command && c.second == argument;
    return n;
}

std::size_t LaunchHarness::commandCount(const std::string& command) const {
    std::size_t n = 0;
    for (const auto& c : _commands)
        n += c.first == command;
    return n;
}

std::size_t LaunchHarness::analyticsCount(const std::string& event, const std::string& value) const {
    // Both sides have to build the argument text alike: a record counts only when its whole
    // argument equals what WyFlurryArgument makes here.
    return commandCount("flurryRecord", WyFlurryArgument(event, value));
}

} // namespace testing_support
