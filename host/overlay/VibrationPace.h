#pragma once

#include <atomic>

namespace host {

// How often a vibration may answer the game. It asks with every shot, hit and coin picked up (several a
// second while a finger is held); one vibration per kGapFrames at most keeps a held fire from buzzing
// without pause. Counted in frames, not wall time, so a seeded run paces alike in every host. Requests
// may come from any thread; step() runs once per frame on the main loop.
class VibrationPace {
public:
    // Frames from the start of one vibration before another may start (0.4 s at 60 frames per second).
    static constexpr int kGapFrames = 24;

    enum class Start { None, Short, Strong };

    // Asks for a vibration; the next step starts it unless one started less than kGapFrames ago. A strong
    // request is not weakened by a short one of the same frame.
    void request(bool strong);
    // Once per frame: the vibration that starts in this frame, if any. Requests in the gap are dropped.
    Start step();
    // Forgets requests and the gap (tests, a new run).
    void reset();

private:
    std::atomic<int> _pending{0}; // 0 none, 1 short, 2 strong
    int _sinceStart = kGapFrames;
};

} // namespace host
