#pragma once

#include "host/record/RecordedState.h"

namespace host {

// The running game's state as a recording keeps it (RecordedState.h), read from what the game and
// the engine expose; it changes nothing in the game or its save. Only once the game has started.
// Main loop thread only.
recording::State gameStateNow();

} // namespace host
