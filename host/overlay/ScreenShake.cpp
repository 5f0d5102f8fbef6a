#include "host/overlay/ScreenShake.h"

#include <cmath>

namespace host {

namespace {

// Alternating, dying away and ending at rest; units of the largest offset.
const float kPattern[ScreenShake::kFrames][2] = {
    {1.f, 0.f}, {-1.f, 0.5f}, {0.5f, -0.5f}, {-0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f},
};

} // namespace

ScreenShake& ScreenShake::shared() {
    static ScreenShake shake;
    return shake;
}

void ScreenShake::request(bool strong) {
    _pace.request(strong);
}

engine::Point ScreenShake::nextOffset() {
    // Asked for during a shake or the gap after it: that request is dropped.
    const VibrationPace::Start start = _pace.step();
    if (start != VibrationPace::Start::None) {
        _strong = start == VibrationPace::Start::Strong;
        _frame = 0;
    }
    if (_frame >= kFrames) return engine::Point();
    const float size = _strong ? kStrongPixels : kShortPixels;
    const float* step = kPattern[_frame++];
    // Whole pixels keep the picture sharp while it moves.
    return engine::Point(std::round(step[0] * size), std::round(step[1] * size));
}

bool ScreenShake::isShaking() const {
    return _frame < kFrames;
}

void ScreenShake::reset() {
    _pace.reset();
    _frame = kFrames;
    _strong = false;
}

} // namespace host
