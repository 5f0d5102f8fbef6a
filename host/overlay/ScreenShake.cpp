#include "host/overlay/ScreenShake.h"

#include <cmath>

namespace host {

namespace {

// Alternating, dying away and ending at rest; units of the largest offset.
const float kPattern[ScreenShake::kFrames][2] = {
    {1.f, 0.f},  {-1.f, 0.5f},  {0.8f, -0.5f},  {-0.8f, 0.f},  {0.6f, 0.4f}, {-0.6f, -0.4f},
    {0.4f, 0.f}, {-0.4f, 0.3f}, {0.25f, -0.3f}, {-0.25f, 0.f}, {0.1f, 0.f},  {0.f, 0.f},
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
    const int asked = _pending.exchange(0);
    if (asked != 0) {
        _strong = (asked == 2) || (_strong && _frame < kFrames);
        _frame = 0;
    }
    if (_frame >= kFrames) return engine::Point();
    const float size = _strong ? kStrongPixels : kShortPixels;
    const float* step = kPattern[_frame++];
    // Whole pixels keep the picture sharp while it moves.
    return engine::Point(std::round(step[0] * size), std::round(step[1] * size));
}

bool ScreenShake::isShaking() const {
    return _frame < kFrames || _pending.load() != 0;
}

void ScreenShake::reset() {
    _pending = 0;
    _frame = kFrames;
    _strong = false;
}

} // namespace host
