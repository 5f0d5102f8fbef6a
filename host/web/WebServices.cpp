/*
 * Fills in the service callbacks a run uses in the page and turns the game's vibration requests
 * into browser calls. The vibrate callback only files a request with one shared pace object. The
 * frame call steps that same object and starts the buzz it answers, so without that call requests
 * would never reach the browser.
 */
#include "host/web/WebServices.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "host/overlay/VibrationPace.h"
#include "host/web/WebPage.h"

namespace host {

namespace {

// A short buzz for a shot, a longer one for a defeated enemy.
constexpr int kShortVibrationMs = 30;
constexpr int kStrongVibrationMs = 120;

// The window's shake keeps the same pace.
VibrationPace& pace() {
    static VibrationPace p;
    return p;
}

} // namespace

HostServiceOptions webServiceOptions(const ServiceChoice& choice) {
    HostServiceOptions services;
    // A choice that parseAdMode does not accept falls back to Fill instead of failing.
    if (!parseAdMode(choice.ads, &services.ads)) services.ads = AdMode::Fill;
    services.adSeconds = choice.adSeconds;
    services.frameClock = true;
    services.threadless = true;
    services.analyticsSink = [](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    };
    services.openUrl = [](const std::string& url) { return swingshot_page_open_url(url.c_str()) != 0; };
    services.vibrate = [](bool strong) { pace().request(strong); };
    return services;
}

void vibrateForFrame() {
    const VibrationPace::Start start = pace().step();
    if (start == VibrationPace::Start::None) return;
    const bool strong = start == VibrationPace::Start::Strong;
    if (!swingshot_page_vibrate(strong ? kStrongVibrationMs : kShortVibrationMs))
        engine::log::debug("vibrate", "%s (the browser cannot vibrate)", strong ? "strong" : "short");
}

} // namespace host
