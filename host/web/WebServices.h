#pragma once

#include "host/services/HostServices.h"
#include "host/services/ServiceChoice.h"

namespace host {

// The host services in a browser, as on the desktop: the simulated advertisements (counted in game
// frames, delivered on the main thread: a page has no threads), analytics as JSON lines on the
// console, web pages opened in a new tab (http and https only), vibration through the browser at
// the pace of the desktop's shake.
HostServiceOptions webServiceOptions(const ServiceChoice& choice);
// Once per frame, after the game's step: starts the vibration the frame asked for, if the pace allows.
void vibrateForFrame();

} // namespace host
