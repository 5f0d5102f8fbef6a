/*
 * Holds the one installed set of host services and answers the game's commands with it. The Java
 * bridge calls invoke, which finds the set under the state lock, lets answer pick the handler by
 * command name, then hands the reply to the listener unlocked. Advertisement requests go to the
 * simulator, whose answers come back later through the deliver callback. install and shutdown must
 * run on the thread that calls advanceFrame, which uses the simulator after releasing the lock.
 */
#include "host/services/HostServices.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/JavaBridge.h"
#include "host/services/AnalyticsLog.h"
#include "host/services/UrlOpener.h"
#include "shell/WyPlatform.h"

namespace host {

namespace {

struct Installed {
    HostServiceOptions options;
    std::unique_ptr<AdSimulator> ads;
    // Made when analytics go to a file.
    std::unique_ptr<analytics::Appender> analyticsFile;
};

// Built on first use, so the mutex is ready whatever the order of static initialisation.
std::mutex& stateLock() {
    static std::mutex lock;
    return lock;
}

// Set once per install; commands read it on the main loop while the simulator's thread only
// delivers events, so the lock guards install and shutdown against commands.
std::unique_ptr<Installed>& state() {
    static std::unique_ptr<Installed> installed;
    return installed;
}

void recordAnalytics(Installed& installed, const std::string& argument) {
    const HostServiceOptions& options = installed.options;
    const std::string separator =
        options.analyticsSeparator.empty() ? kWyFlurrySeparator : options.analyticsSeparator;
    std::string event;
    std::string value;
    analytics::splitArgument(argument, separator, &event, &value);
    const std::string line = analytics::formatLine(engine::Clock::now(), event, value);
    // A sink wins over the file even when a path was given too. It runs while invoke holds the
    // state lock, so it must not call a HostServices function that takes that lock; the same holds
    // for the vibrate and openUrl callbacks.
    if (options.analyticsSink) {
        options.analyticsSink(line);
    } else if (!installed.analyticsFile) {
        // Leaves out the final newline that formatLine adds; because of it the size is at least 1
        // here.
        engine::log::debug("analytics", "%.*s", static_cast<int>(line.size() - 1), line.c_str());
    } else {
        installed.analyticsFile->append(line);
    }
}

void openPage(const HostServiceOptions& options, const std::string& address) {
    std::string reason;
    if (!url::isOpenable(address, &reason)) {
        // Quoted so that an address carrying newlines cannot forge log lines.
        engine::log::warn("url", "refused to open %s: %s", analytics::quoteJson(address).c_str(),
                          reason.c_str());
        return;
    }
    // Tested after the address check, so a run that opens nothing still warns about refused
    // addresses.
    if (!options.openUrls) {
        engine::log::debug("url", "would open %s", address.c_str());
        return;
    }
    if (options.openUrl) {
        if (!options.openUrl(address)) engine::log::warn("url", "cannot open %s", address.c_str());
    } else if (!url::open(address, options.urlOpener)) {
        engine::log::warn("url", "cannot start %s for %s", options.urlOpener.c_str(), address.c_str());
    }
}

void vibrate(const HostServiceOptions& options, bool strong) {
    if (options.vibrate) {
        options.vibrate(strong);
    } else {
        engine::log::debug("vibrate", "%s", strong ? "strong" : "short");
    }
}

// Runs with the state lock held by invoke, and the simulator's lock is taken inside it. The
// simulator holds no lock of its own while it delivers, so a delivery may issue commands without a
// lock cycle.
std::string answer(Installed& installed, const std::string& command, const std::string& argument) {
    const HostServiceOptions& options = installed.options;
    if (command == "vibrateShot") {
        vibrate(options, false);
    } else if (command == "sysTermVibrate") {
        vibrate(options, true);
    } else if (command == "showRewardAds") {
        if (installed.ads) installed.ads->showRewarded(argument);
    } else if (command == "showInterstitialAds") {
        if (installed.ads) installed.ads->showInterstitial();
    } else if (command == "flurryRecord") {
        recordAnalytics(installed, argument);
    } else if (command == "OpenUrl") {
        openPage(options, argument);
    } else if (command == "MKDir") {
        return HostServices::makeDirectory(argument);
    } else {
        engine::log::warnOnce("host", "unknown command %s", analytics::quoteJson(command).c_str());
    }
    return "";
}

} // namespace

void HostServices::install(const HostServiceOptions& options) {
    shutdown();
    auto installed = std::make_unique<Installed>();
    installed->options = options;
    if (!options.analyticsPath.empty())
        installed->analyticsFile = std::make_unique<analytics::Appender>(options.analyticsPath);
    if (!installed->options.deliver) installed->options.deliver = &WyPlatformCallC;
    if (installed->options.simulateAds) {
        // The last argument matters only with the frame clock; with the real clock the simulator
        // makes its thread regardless.
        installed->ads = std::make_unique<AdSimulator>(
            installed->options.ads, installed->options.adSeconds, installed->options.deliver,
            installed->options.frameClock, !installed->options.threadless);
    }
    AdSimulator* ads = installed->ads.get();
    {
        std::lock_guard<std::mutex> guard(stateLock());
        state() = std::move(installed);
    }
    engine::JavaBridge::registerStaticMethod(kWyHostClassName, kWyHostInvokeMethod,
                                             engine::JavaBridge::kStringStringToString,
                                             &HostServices::invoke);
    // Started last: with 0 seconds the loaded event may go out at once, and a command sent in
    // response needs the state and the registered method in place.
    if (ads) ads->start();
}

void HostServices::shutdown() {
    engine::JavaBridge::unregisterStaticMethod(kWyHostClassName, kWyHostInvokeMethod,
                                               engine::JavaBridge::kStringStringToString);
    std::unique_ptr<Installed> old;
    {
        // Waits for a command still being answered; later ones find no set and get an empty reply.
        std::lock_guard<std::mutex> guard(stateLock());
        old = std::move(state());
    }
    // Joined outside the lock: the simulator's last delivery may still be running.
    if (old && old->ads) old->ads->stop();
}

bool HostServices::isInstalled() {
    std::lock_guard<std::mutex> guard(stateLock());
    return state() != nullptr;
}

std::string HostServices::makeDirectory(const std::string& path) {
    if (path.empty()) return "false";
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories answers false for a directory that already exists, so the result is
    // judged by what is there afterwards; a plain file of that name gives "false". With an
    // error_code, file system failures do not throw.
    const bool ok = std::filesystem::is_directory(path, error);
    return ok ? "true" : "false";
}

std::string HostServices::invoke(const std::string& command, const std::string& argument) {
    std::string reply;
    std::function<void(const std::string&, const std::string&, std::string&)> onCommand;
    {
        std::lock_guard<std::mutex> guard(stateLock());
        Installed* installed = state().get();
        if (!installed) return "";
        reply = answer(*installed, command, argument);
        // Copied, because a shutdown may destroy the options once the lock is released.
        onCommand = installed->options.onCommand;
    }
    // Unlocked: the listener may ask the services about the advertisement on screen.
    if (onCommand) onCommand(command, argument, reply);
    return reply;
}

bool HostServices::isAdShowing() {
    std::lock_guard<std::mutex> guard(stateLock());
    // The state lock is held through the simulator call, so a shutdown cannot take the simulator
    // away midway.
    return state() && state()->ads && state()->ads->isShowing();
}

double HostServices::adSecondsLeft() {
    std::lock_guard<std::mutex> guard(stateLock());
    return state() && state()->ads ? state()->ads->secondsLeft() : 0.0;
}

std::size_t HostServices::pendingAdRequests() {
    std::lock_guard<std::mutex> guard(stateLock());
    return state() && state()->ads ? state()->ads->pendingCount() : 0;
}

void HostServices::advanceFrame(std::uint64_t frame) {
    AdSimulator* ads = nullptr;
    {
        std::lock_guard<std::mutex> guard(stateLock());
        if (state()) ads = state()->ads.get();
    }
    // Waited for outside the lock; install and shutdown run on this same thread, so the
    // simulator outlives the call.
    if (ads) ads->advanceFrame(frame);
}

bool HostServices::usesFrameClock() {
    std::lock_guard<std::mutex> guard(stateLock());
    // Read from the options, so it can be true while simulateAds is off and no simulator exists.
    return state() && state()->options.frameClock;
}

} // namespace host
