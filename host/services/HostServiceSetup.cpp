#include "host/services/HostServiceSetup.h"

#include "engine/base/Log.h"
#include "host/overlay/ScreenShake.h"

namespace host {

HostServiceOptions hostServiceOptionsFor(const ServiceChoice& choice, bool headless) {
    HostServiceOptions services;
    // The command line has already refused any other mode.
    if (!parseAdMode(choice.ads, &services.ads)) services.ads = AdMode::Fill;
    services.adSeconds = choice.adSeconds;
    services.analyticsPath = choice.analytics;
    services.openUrls = !headless;
    services.frameClock = headless;
    // A window shakes its picture; a headless run keeps the debug log line.
    if (!headless) {
        services.vibrate = [](bool strong) {
            engine::log::debug("vibrate", "%s (window shake)", strong ? "strong" : "short");
            ScreenShake::shared().request(strong);
        };
    }
    return services;
}

void installHostServices(const ServiceChoice& choice, bool headless) {
    if (!HostServices::isInstalled()) HostServices::install(hostServiceOptionsFor(choice, headless));
}

} // namespace host
