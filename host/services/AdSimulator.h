#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace host {

// What the simulated advertisement network answers: fill shows every advertisement, none has
// none to show, fail has them but fails to show them.
enum class AdMode { Fill, None, Fail };

// "fill", "none" or "fail"; false for anything else.
bool parseAdMode(const std::string& text, AdMode* mode);

// Delivers one host event (name, argument) to the game; called on the simulator's thread.
using HostEventSink = std::function<void(const std::string& name, const std::string& argument)>;

// Simulated rewarded and interstitial advertisements. Each request is shown for the given number
// of seconds after the previous one ends, then answered from the simulator's own thread:
// rewarded ones with "rewardAdsOver" (the placement asked for), "adsNotAvaliable" or
// "rewardAdsShowFaied" by mode; interstitials with nothing. Unless the mode is none, start()
// announces "rewardAdsLoaded" once the first advertisement is ready.
//
// With a frame clock (headless runs) the time is counted in game frames at 60 a second instead of
// real seconds: the host calls advanceFrame before each frame, and the answers due by then are
// delivered (still from the simulator's thread) before it returns, so a seeded run replays exactly.
// A host without threads (the browser) asks for no thread: advanceFrame then delivers the answers
// itself, on the caller's thread.
class AdSimulator {
public:
    AdSimulator(AdMode mode, double seconds, HostEventSink sink, bool frameClock = false,
                bool ownThread = true);
    // Stops the thread; requests not yet answered are dropped.
    ~AdSimulator();
    AdSimulator(const AdSimulator&) = delete;
    AdSimulator& operator=(const AdSimulator&) = delete;

    void start();
    void showRewarded(const std::string& placement);
    void showInterstitial();
    // Whether an advertisement is on screen now (an overlay may draw it).
    bool isShowing() const;
    // Seconds until the advertisement on screen ends (0 when none shows or it is due).
    double secondsLeft() const;
    // Requests not yet answered, the one on screen included.
    std::size_t pendingCount() const;
    // Frame clock only: the game is about to run this frame; returns once every answer due by
    // then has been delivered. Does nothing with the real clock.
    void advanceFrame(std::uint64_t frame);
    bool usesFrameClock() const { return _frameClock; }
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    struct Request {
        std::string event; // empty: answer nothing
        std::string argument;
        Clock::time_point due;
        std::uint64_t dueFrame = 0;
        bool isAdvertisement = true;
    };

    void enqueue(std::string event, std::string argument, bool isAdvertisement);
    void run();
    bool frontIsDue() const;
    // Deliver with the lock held by guard; the sink itself runs unlocked.
    void deliverDue(std::unique_lock<std::mutex>& guard);
    void deliverFront(std::unique_lock<std::mutex>& guard);

    const AdMode _mode;
    const Clock::duration _showTime;
    const bool _frameClock;
    const bool _ownThread;
    const std::uint64_t _showFrames;
    const HostEventSink _sink;
    mutable std::mutex _lock;
    std::condition_variable _wake;
    std::condition_variable _progress;
    std::deque<Request> _requests;
    Clock::time_point _lastDue;
    std::uint64_t _frame = 0;
    std::uint64_t _lastDueFrame = 0;
    bool _delivering = false;
    bool _advancing = false;
    bool _stopping = false;
    bool _started = false;
    std::thread _thread;
};

} // namespace host
