#pragma once

#include "host/services/HostServices.h"

namespace host {

struct Options;

// The host services the command line asks for: --ads, --ad-seconds, --analytics; web pages are
// opened only in a window (a headless run logs the address instead); vibration shakes a window.
HostServiceOptions hostServiceOptionsFor(const Options& options);

// Installs the host services for the command line; call before the game's start so the
// "rewardAdsLoaded" announcement reaches the logo scene. Does nothing while they are installed
// (a second announcement would reach the game otherwise). Pair with HostServices::shutdown().
void installHostServices(const Options& options);

} // namespace host
