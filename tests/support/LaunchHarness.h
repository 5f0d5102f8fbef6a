#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AssetSet.h"
#include "shell/AppDelegate.h"
#include "support/Harness.h"
#include "support/TimeZone.h"

class GamePersistence;
namespace engine {
class RecordingAudioBackend;
} // namespace engine

namespace testing_support {

// How a LaunchHarness starts the game.
struct LaunchSetup {
    unsigned seed = 7;
    // The clock stands still at this time (and the local time is UTC) from before the start;
    // 0 leaves the real clock.
    std::time_t fixedTime = 0;
    // Launch later with launch(), e.g. once the search paths are changed.
    bool deferLaunch = false;
    // The pictures drawn: the full set, as the harness's drawing at its own size would not choose.
    engine::AssetSet assetSet = engine::AssetSet::Full;
};

// The game started headless by its real start-up: the engine harness (null drawing, a fresh save
// folder, the source tree's assets), recording audio, a seeded random source, optionally a fixed
// clock in UTC, and a host that records every command it is sent and answers "true"; then
// AppDelegate's launch, which loads the tables and the save, makes the task queue and the
// host-event receiver and runs the logo scene. enterGame() has the logo hand over to the game scene
// without its wait, as the battle, shop and popup harnesses do after editing the save.
class LaunchHarness : public Harness {
public:
    using Setup = LaunchSetup;

    LaunchHarness() : LaunchHarness(Setup()) {}
    explicit LaunchHarness(Setup setup);
    ~LaunchHarness() override;

    // Runs the start callback; answers what it answered.
    bool launch();
    // Ends the logo's wait at once: the logo hands over to the game scene in the next frame, and
    // the game runs one frame on stage.
    void enterGame();

    AppDelegate& app() { return _app; }
    GamePersistence* save() const;
    // The design size the game lays out with.
    float w() const;
    float h() const;
    // The texts of the bitmap-font labels under a node, in tree order.
    std::vector<std::string> texts(engine::Node* root) const;
    engine::RecordingAudioBackend* audio() const { return _audio; }
    std::size_t effectCount(const std::string& file) const;

    // Host commands as (command, argument), in the order they were sent.
    const std::vector<std::pair<std::string, std::string>>& commands() const { return _commands; }
    std::size_t commandCount(const std::string& command, const std::string& argument) const;
    std::size_t commandCount(const std::string& command) const;
    // Analytics records of the event with the value.
    std::size_t analyticsCount(const std::string& event, const std::string& value) const;

protected:
    void onBoot() override;

private:
    Setup _setup;
    AppDelegate _app;
    engine::RecordingAudioBackend* _audio = nullptr;
    std::vector<std::pair<std::string, std::string>> _commands;
    TimeZone _zone;
};

} // namespace testing_support
