/*
 * Merges requests from several threads into one atomic level, which the main loop's step takes and
 * clears.
 */
#include "host/overlay/VibrationPace.h"

namespace host {

void VibrationPace::request(bool strong) {
    int want = strong ? 2 : 1;
    int seen = _pending.load();
    while (seen < want && !_pending.compare_exchange_weak(seen, want)) {
    }
}

VibrationPace::Start VibrationPace::step() {
    // Stops at kGapFrames, so a long quiet time cannot overflow it.
    if (_sinceStart < kGapFrames) ++_sinceStart;
    const int asked = _pending.exchange(0);
    if (asked == 0 || _sinceStart < kGapFrames) return Start::None;
    _sinceStart = 0;
    return asked == 2 ? Start::Strong : Start::Short;
}

void VibrationPace::reset() {
    _pending = 0;
    _sinceStart = kGapFrames;
}

} // namespace host
