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
    int want = strong ? 2 : 1;
    int seen = _pending.load();
    while (seen < want && !_pending.compare_exchange_weak(seen, want)) {
    }
}

engine::Point ScreenShake::nextOffset() {
    if (_sinceStart < kGapFrames) ++_sinceStart;
    // Asked for during a shake or the gap after it: that request is dropped.
    const int asked = _pending.exchange(0);
    if (asked != 0 && _sinceStart >= kGapFrames) {
        _strong = asked == 2;
        _frame = 0;
        _sinceStart = 0;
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
    _pending = 0;
    _frame = kFrames;
    _sinceStart = kGapFrames;
    _strong = false;
}

} // namespace host
