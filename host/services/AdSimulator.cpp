/*
 * Keeps one queue of requests, each with a due time on the real clock and a due frame, and answers
 * them in order through the sink. Public calls append at the back under the lock; delivery takes
 * from the front, either on the thread made by start() or, without one, inside advanceFrame. The
 * lock is released while the sink runs, and a flag marks that gap so that advanceFrame can wait it
 * out. Once stopped, the object takes no further requests.
 */
#include "host/services/AdSimulator.h"

#include <algorithm>
#include <cmath>

namespace host {

bool parseAdMode(const std::string& text, AdMode* mode) {
    if (text == "fill") {
        *mode = AdMode::Fill;
    } else if (text == "none") {
        *mode = AdMode::None;
    } else if (text == "fail") {
        *mode = AdMode::Fail;
    } else {
        return false;
    }
    return true;
}

// The real clock gets a thread whatever ownThread says, since advanceFrame does nothing there.
// Negative seconds count as 0; 1.5 seconds become 90 frames.
AdSimulator::AdSimulator(AdMode mode, double seconds, HostEventSink sink, bool frameClock, bool ownThread)
    : _mode(mode), _showTime(std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(std::max(0.0, seconds)))),
      _frameClock(frameClock), _ownThread(ownThread || !frameClock),
      _showFrames(static_cast<std::uint64_t>(std::llround(std::max(0.0, seconds) * 60.0))),
      _sink(std::move(sink)), _lastDue(Clock::now()) {}

AdSimulator::~AdSimulator() {
    stop();
}

void AdSimulator::start() {
    {
        // Held for this block alone, because enqueue takes the same non-recursive mutex. A second
        // call returns here, so the load is announced once.
        std::lock_guard<std::mutex> guard(_lock);
        if (_started) return;
        _started = true;
        if (_ownThread) _thread = std::thread(&AdSimulator::run, this);
    }
    // Loading the first advertisement takes as long as showing one.
    if (_mode != AdMode::None) enqueue("rewardAdsLoaded", "", false);
}

void AdSimulator::showRewarded(const std::string& placement) {
    switch (_mode) {
    case AdMode::Fill:
        enqueue("rewardAdsOver", placement, true);
        break;
    case AdMode::None:
        enqueue("adsNotAvaliable", "", false);
        break;
    case AdMode::Fail:
        enqueue("rewardAdsShowFaied", "", false);
        break;
    }
}

void AdSimulator::showInterstitial() {
    // The empty event makes delivery skip the sink, yet the request still occupies the queue for
    // its showing time.
    if (_mode == AdMode::Fill) enqueue("", "", true);
}

void AdSimulator::enqueue(std::string event, std::string argument, bool isAdvertisement) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_stopping) return;
        // A request starts when the one before it ends, or now if that has passed. At frame 100
        // with 90 frames a showing, two requests in a row on an idle queue fall due at frames 190
        // and 280.
        const Clock::time_point begin = std::max(Clock::now(), _lastDue);
        _lastDue = begin + _showTime;
        _lastDueFrame = std::max(_frame, _lastDueFrame) + _showFrames;
        _requests.push_back(
            Request{std::move(event), std::move(argument), _lastDue, _lastDueFrame, isAdvertisement});
    }
    _wake.notify_all();
}

bool AdSimulator::isShowing() const {
    std::lock_guard<std::mutex> guard(_lock);
    // The first load and the refusals wait in the queue too, but do not count as being on screen.
    return !_requests.empty() && _requests.front().isAdvertisement;
}

double AdSimulator::secondsLeft() const {
    std::lock_guard<std::mutex> guard(_lock);
    if (_requests.empty() || !_requests.front().isAdvertisement) return 0.0;
    if (_frameClock) {
        const std::uint64_t due = _requests.front().dueFrame;
        return due > _frame ? double(due - _frame) / 60.0 : 0.0;
    }
    const std::chrono::duration<double> left = _requests.front().due - Clock::now();
    return std::max(0.0, left.count());
}

std::size_t AdSimulator::pendingCount() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _requests.size();
}

bool AdSimulator::frontIsDue() const {
    if (_requests.empty()) return false;
    // With the frame clock answers go out only while the host waits in advanceFrame: one asked for
    // during a frame (a zero-length advertisement is due at once) waits for the next frame.
    if (_frameClock) return _advancing && _requests.front().dueFrame <= _frame;
    return Clock::now() >= _requests.front().due;
}

void AdSimulator::advanceFrame(std::uint64_t frame) {
    if (!_frameClock) return;
    std::unique_lock<std::mutex> guard(_lock);
    _frame = std::max(_frame, frame);
    _advancing = true;
    if (!_ownThread) {
        deliverDue(guard);
        _advancing = false;
        return;
    }
    _wake.notify_all();
    // Before start() there is no thread to deliver, so there is no wait. Otherwise both tests are
    // needed: a request being answered has already left the queue, and its sink may add another
    // that is due at once.
    _progress.wait(guard, [this] { return _stopping || !_started || (!_delivering && !frontIsDue()); });
    _advancing = false;
}

void AdSimulator::stop() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _stopping = true;
        _requests.clear();
    }
    _wake.notify_all();
    _progress.notify_all();
    // A sink that calls stop runs on the simulator's own thread, which cannot join itself; a later
    // stop from another thread does it.
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
}

void AdSimulator::run() {
    std::unique_lock<std::mutex> guard(_lock);
    for (;;) {
        if (_stopping) return;
        if (_requests.empty()) {
            // The waits need no predicate: after a wake-up, spurious or not, the loop tests
            // everything again.
            _wake.wait(guard);
            continue;
        }
        if (!frontIsDue()) {
            if (_frameClock) {
                _wake.wait(guard);
            } else {
                _wake.wait_until(guard, _requests.front().due);
            }
            continue;
        }
        deliverFront(guard);
    }
}

void AdSimulator::deliverDue(std::unique_lock<std::mutex>& guard) {
    while (!_stopping && frontIsDue())
        deliverFront(guard);
}

void AdSimulator::deliverFront(std::unique_lock<std::mutex>& guard) {
    // Taken out before the sink runs, so the advertisement is already off screen while its answer
    // is handled.
    Request request = std::move(_requests.front());
    _requests.pop_front();
    _delivering = true;
    // The sink runs unlocked: it may ask for the next advertisement.
    guard.unlock();
    if (!request.event.empty() && _sink) _sink(request.event, request.argument);
    guard.lock();
    _delivering = false;
    _progress.notify_all();
}

} // namespace host
