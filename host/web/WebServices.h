#pragma once

#include "host/services/HostServices.h"
#include "host/services/ServiceChoice.h"

namespace host {

// The host services in a browser, as on the desktop: the simulated advertisements (counted in game
// frames, delivered on the main thread: a page has no threads), analytics as JSON lines on the
// console, web pages opened in a new tab (http and https only), vibration through the browser.
HostServiceOptions webServiceOptions(const ServiceChoice& choice);

} // namespace host
