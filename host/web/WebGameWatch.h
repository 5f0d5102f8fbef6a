#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

class GameMainLayer;

namespace host {

// Tells the page (and the console) what a player of the browser build would want to know: the
// first frame in which the battle takes touches, and each stage result as one line in the
// built-in player's words ("stage 1 won, 30 gold", "stage 2 lost"). Main loop only.
class WebGameWatch : public engine::Ref {
public:
    // Subscribes to the battle's end; reportResults false leaves the result lines to the built-in
    // player, which prints the same ones.
    explicit WebGameWatch(bool reportResults);
    ~WebGameWatch() override;

    // After each frame (numbered from 1).
    void afterFrame(std::uint64_t frame);
    void battleCleared(engine::Ref* argument);

    // The stage the save is on now (0 before the save is loaded).
    static int currentStage();

private:
    GameMainLayer* findBattle();

    bool _reportResults;
    GameMainLayer* _battle = nullptr; // retained once found
    bool _readyTold = false;
    int _fightingStage = 0;
};

} // namespace host
