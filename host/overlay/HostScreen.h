#pragma once

#include <functional>

#include "host/overlay/AdOverlay.h"
#include "host/overlay/RecordingMark.h"

namespace host {

// What the host shows over the game during a run, and its own key: the advertisement on screen (the
// host services report it; a recorder notes it as drawn, a replay plays the recorded one back), the
// recording mark, and what F12 does in a window. The run owns it and its surfaces read it each
// frame. Main loop thread.
struct HostScreen {
    AdOverlaySource ad;              // empty: no advertisement
    RecordingMarkSource mark;        // empty: no mark
    std::function<void()> recordKey; // empty: F12 does nothing

    AdOverlayState adState() const { return ad ? ad() : AdOverlayState(); }
    // Whether the host's advertisement covers the screen now: the game gets no input meanwhile.
    bool adShowing() const { return adState().showing; }
    bool markShown() const { return mark && mark(); }
    void clear() { *this = HostScreen(); }
};

} // namespace host
