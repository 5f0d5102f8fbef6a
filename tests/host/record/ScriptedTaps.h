#pragma once

// Plays a session in this process by a script of taps on buttons the game shows, through the
// application's own run loop (so --record records it as a player's session). Once per process: the
// game's services live until it ends.
#include <functional>
#include <string>
#include <vector>

#include "host/CommandLine.h"

class WyButton;

namespace recording_test {

// Finds the next button to tap in the running scene, or null while it cannot be pressed yet.
using ButtonFinder = std::function<WyButton*()>;

// Runs the application with the options, tapping each button in turn as soon as it can be pressed;
// the run ends a moment after the last tap. Answers the application's status.
int playTaps(const host::Options& options, const std::vector<ButtonFinder>& taps);

} // namespace recording_test
