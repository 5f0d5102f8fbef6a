#include "host/services/HostServiceSetup.h"

#include "host/CommandLine.h"

namespace host {

HostServiceOptions hostServiceOptionsFor(const Options& options) {
    HostServiceOptions services;
    // The command line has already refused any other mode.
    if (!parseAdMode(options.ads, &services.ads)) services.ads = AdMode::Fill;
    services.adSeconds = options.adSeconds;
    services.analyticsPath = options.analytics;
    services.openUrls = !options.headless;
    return services;
}

void installHostServices(const Options& options) {
    if (!HostServices::isInstalled()) HostServices::install(hostServiceOptionsFor(options));
}

} // namespace host
