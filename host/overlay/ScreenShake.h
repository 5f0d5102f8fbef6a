#pragma once

#include <atomic>

#include "engine/base/Geometry.h"

namespace host {

// A short shake of the window's picture standing in for the phone's vibration. Requests may come
// from any thread; the picture advances it once per drawn frame. A fixed pattern, not the game's
// random source, so a seeded run plays the same with vibration on or off.
class ScreenShake {
public:
    // Frames one shake lasts (0.2 s at 60 frames per second).
    static constexpr int kFrames = 12;
    // Largest offset in window pixels of a short and a strong shake.
    static constexpr float kShortPixels = 3.f;
    static constexpr float kStrongPixels = 7.f;

    // The one the desktop host's vibration reaches.
    static ScreenShake& shared();

    // Starts (or restarts) a shake; a strong one is not weakened by a short one that follows.
    void request(bool strong);
    // Offset in window pixels (x right, y up) for the frame being drawn; steps the shake.
    engine::Point nextOffset();
    bool isShaking() const;
    // Stops at once (tests, a new run).
    void reset();

private:
    std::atomic<int> _pending{0}; // 0 none, 1 short, 2 strong
    int _frame = kFrames;
    bool _strong = false;
};

} // namespace host
