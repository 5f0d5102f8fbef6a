#pragma once

#include <deque>

#include "engine/base/Geometry.h"

namespace host {

// The built-in player's tap finger: taps and drags queued in design points and played into the
// director's touch queue one step per frame, each followed by frames left to the game (a tapped
// button's answer, a dragged list gliding on). Main loop thread only.
class GestureQueue {
public:
    explicit GestureQueue(int finger) : _finger(finger) {}

    // Down and up at one point.
    void tap(const engine::Point& at);
    // Down, eight moves along the way, up.
    void drag(const engine::Point& from, const engine::Point& to);

    // Plays the next step, or waits out one frame of the rest after a gesture. False when there is
    // nothing to do: the player may decide on its next gesture.
    bool step();

private:
    struct Step {
        enum Kind { Began, Moved, Ended } kind;
        engine::Point at;
        int restAfter; // frames to wait after an Ended step
    };

    int _finger;
    std::deque<Step> _steps;
    int _rest = 0;
};

} // namespace host
