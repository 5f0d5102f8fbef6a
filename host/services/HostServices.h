#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/services/AdSimulator.h"

namespace host {

// How the desktop host answers the game's commands.
struct HostServiceOptions {
    AdMode ads = AdMode::Fill;
    // How long a simulated advertisement (and the first load) takes, seconds; 0 answers at once.
    double adSeconds = 1.5;
    // Where analytics lines are appended; empty: recorded in the debug log only.
    std::string analyticsPath;
    // The word the game joins analytics events and values with; empty: the game's own.
    std::string analyticsSeparator;
    // Whether web pages are really opened (false: the address only goes to the debug log).
    bool openUrls = true;
    std::string urlOpener = "xdg-open";
    // Receives the host's events; empty: the game's event entry (WyPlatformCallC).
    HostEventSink deliver;
    // Shakes the window on a vibration (strong for a defeated enemy); empty: a debug log line.
    std::function<void(bool strong)> vibrate;
    // Advertisements last game frames instead of real seconds (headless runs replay exactly).
    bool frameClock = false;
    // With the frame clock: no thread of their own, the answers are delivered while the host
    // advances the frame (a host without threads).
    bool threadless = false;
    // Receives each analytics line (with its newline) instead of the file; empty: the file.
    std::function<void(const std::string& line)> analyticsSink;
    // Opens an address that passed the http/https check; empty: the opener program. Answers false
    // when it could not be opened.
    std::function<bool(const std::string& url)> openUrl;
    // False: advertisements are neither shown nor answered, and nothing is announced (a replay
    // answers them from its recording).
    bool simulateAds = true;
    // Told every command once it is handled, with the reply it is about to get; may change the reply
    // (a session recorder notes what the game asked for, a replay answers from its recording).
    std::function<void(const std::string& command, const std::string& argument, std::string& reply)>
        onCommand;
};

// The host services of the desktop application: simulated advertisements, the analytics log,
// vibration, web pages and directories, reached by the game through the Java bridge's look-up of
// the host's command method, exactly as on a phone.
class HostServices {
public:
    // Registers the command method with the Java bridge and starts the advertisement simulator
    // (which announces "rewardAdsLoaded" when ready). Installing again replaces the previous set-up.
    static void install(const HostServiceOptions& options);
    // Stops the simulator (unanswered requests are dropped) and unregisters the command method.
    static void shutdown();
    static bool isInstalled();

    // Answers one command as the host's command method does; "" for commands without a reply and
    // for unknown ones, "true"/"false" for "MKDir".
    static std::string invoke(const std::string& command, const std::string& argument);

    // Whether a simulated advertisement is on screen (for an overlay).
    static bool isAdShowing();
    // Seconds until the advertisement on screen ends; 0 when none shows.
    static double adSecondsLeft();
    // Requests the simulator has not answered yet.
    static std::size_t pendingAdRequests();
    // With the frame clock: the game is about to run this frame; answers due by then are delivered
    // before it returns. Nothing otherwise.
    static void advanceFrame(std::uint64_t frame);
    static bool usesFrameClock();

    // Creates path and its parents; "true" when it exists as a directory afterwards, else "false".
    static std::string makeDirectory(const std::string& path);
};

} // namespace host
