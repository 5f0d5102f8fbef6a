#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class GameMainLayer;

namespace host {

// The built-in player: it plays through touches only. While a stage is being fought it holds one
// finger on the battle screen (away from its buttons) and lifts it when the stage ends. Each stage
// result is printed as one line when the battle is cleared: "stage 3 won, 1.23K gold" or
// "stage 3 lost". Main loop thread only.
class AutoPlayer : public engine::Ref {
public:
    // stages: results after which the run ends with status 0 (-1: no limit). out: where the
    // result lines go (not owned; stdout by default).
    explicit AutoPlayer(int stages = -1, std::FILE* out = stdout);
    ~AutoPlayer() override;

    // Registers a frame hook with the run loop that ticks a new player (kept for the process).
    static void install(int stages);

    // One frame: finds the battle screen, presses or lifts the finger. Answers false once the run
    // should end (enough results, or none for far too long: then the exit status is 1).
    bool tick(std::uint64_t frame);

    // The battle screen's message that a stage's battle is cleared.
    void battleCleared(engine::Ref* argument);

    int getResults() const { return _results; }
    bool isHolding() const { return _holding; }
    const std::string& getLastResult() const { return _lastResult; }
    // Where the finger goes, in design points.
    engine::Point touchPoint() const;

    // Frames without a result after which the player gives up.
    static constexpr std::uint64_t kStallFrames = 60ull * 60ull * 6ull;

private:
    GameMainLayer* findBattle();
    void press();
    void lift();

    int _stages;
    std::FILE* _out;
    GameMainLayer* _battle = nullptr;
    bool _subscribed = false;
    bool _holding = false;
    int _fightingStage = 0;
    int _results = 0;
    std::uint64_t _lastResultFrame = 0;
    std::uint64_t _frame = 0;
    std::string _lastResult;
};

} // namespace host
