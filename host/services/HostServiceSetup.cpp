#include "host/services/HostServiceSetup.h"

#include "engine/base/Log.h"
#include "host/CommandLine.h"
#include "host/overlay/ScreenShake.h"

namespace host {

HostServiceOptions hostServiceOptionsFor(const Options& options) {
    HostServiceOptions services;
    // The command line has already refused any other mode.
    if (!parseAdMode(options.ads, &services.ads)) services.ads = AdMode::Fill;
    services.adSeconds = options.adSeconds;
    services.analyticsPath = options.analytics;
    services.openUrls = !options.headless;
    services.frameClock = options.headless;
    // A window shakes its picture; a headless run keeps the debug log line.
    if (!options.headless) {
        services.vibrate = [](bool strong) {
            engine::log::debug("vibrate", "%s (window shake)", strong ? "strong" : "short");
            ScreenShake::shared().request(strong);
        };
    }
    return services;
}

void installHostServices(const Options& options) {
    if (!HostServices::isInstalled()) HostServices::install(hostServiceOptionsFor(options));
}

} // namespace host
