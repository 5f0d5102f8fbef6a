#pragma once

#include "engine/base/Geometry.h"
#include "host/overlay/VibrationPace.h"

namespace host {

// A small shake of the window's picture standing in for the phone's vibration. Requests may come
// from any thread; the picture advances it once per drawn frame. One shake at a time and one per
// kGapFrames at most (the pace a phone's vibration keeps too): the game asks for one with every shot
// and every coin, and a picture that shook for all of them would jiggle for as long as the finger is
// held. A fixed pattern, not the game's random source, so a seeded run plays the same with vibration
// on or off.
class ScreenShake {
public:
    // Frames one shake lasts (0.1 s at 60 frames per second).
    static constexpr int kFrames = 6;
    // Frames from the start of one shake before another may start (0.4 s).
    static constexpr int kGapFrames = VibrationPace::kGapFrames;
    // Largest offset in window pixels of a short and a strong shake.
    static constexpr float kShortPixels = 2.f;
    static constexpr float kStrongPixels = 4.f;

    // The one the desktop host's vibration reaches.
    static ScreenShake& shared();

    // Asks for a shake; it starts with the next drawn frame unless one started less than
    // kGapFrames ago. A strong request is not weakened by a short one.
    void request(bool strong);
    // Offset in window pixels (x right, y up) for the frame being drawn; steps the shake.
    engine::Point nextOffset();
    bool isShaking() const;
    // Stops at once and forgets the gap (tests, a new run).
    void reset();

private:
    VibrationPace _pace;
    int _frame = kFrames;
    bool _strong = false;
};

} // namespace host
