/*
 * Derives time from the frame number alone: frames 0 and 1 give start, frame 61 gives start plus
 * one second.
 */
#include "host/record/RunSession.h"

namespace host {

double frameClockSeconds(double start, std::uint64_t frame) {
    return frame == 0 ? start : start + double(frame - 1) / 60.0;
}

} // namespace host
