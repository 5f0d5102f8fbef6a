#pragma once

#include "host/services/HostServices.h"
#include "host/services/ServiceChoice.h"

namespace host {

// The host services a desktop run asks for: --ads, --ad-seconds, --analytics. A window opens web
// pages and shakes on a vibration; a headless run logs the address and the vibration instead, and
// counts advertisements in frames.
HostServiceOptions hostServiceOptionsFor(const ServiceChoice& choice, bool headless);

// Installs those services; call before the game's start so the "rewardAdsLoaded" announcement
// reaches the logo scene. Does nothing while they are installed (a second announcement would reach
// the game otherwise). Pair with HostServices::shutdown().
void installHostServices(const ServiceChoice& choice, bool headless);

} // namespace host
