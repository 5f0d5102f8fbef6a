#include "host/services/AdSimulator.h"

#include <algorithm>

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

AdSimulator::AdSimulator(AdMode mode, double seconds, HostEventSink sink)
    : _mode(mode), _showTime(std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(std::max(0.0, seconds)))),
      _sink(std::move(sink)), _lastDue(Clock::now()) {}

AdSimulator::~AdSimulator() {
    stop();
}

void AdSimulator::start() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_started) return;
        _started = true;
        _thread = std::thread(&AdSimulator::run, this);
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
    if (_mode == AdMode::Fill) enqueue("", "", true);
}

void AdSimulator::enqueue(std::string event, std::string argument, bool isAdvertisement) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_stopping) return;
        const Clock::time_point begin = std::max(Clock::now(), _lastDue);
        _lastDue = begin + _showTime;
        _requests.push_back(Request{std::move(event), std::move(argument), _lastDue, isAdvertisement});
    }
    _wake.notify_all();
}

bool AdSimulator::isShowing() const {
    std::lock_guard<std::mutex> guard(_lock);
    return !_requests.empty() && _requests.front().isAdvertisement;
}

double AdSimulator::secondsLeft() const {
    std::lock_guard<std::mutex> guard(_lock);
    if (_requests.empty() || !_requests.front().isAdvertisement) return 0.0;
    const std::chrono::duration<double> left = _requests.front().due - Clock::now();
    return std::max(0.0, left.count());
}

std::size_t AdSimulator::pendingCount() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _requests.size();
}

void AdSimulator::stop() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _stopping = true;
        _requests.clear();
    }
    _wake.notify_all();
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
}

void AdSimulator::run() {
    std::unique_lock<std::mutex> guard(_lock);
    for (;;) {
        if (_stopping) return;
        if (_requests.empty()) {
            _wake.wait(guard);
            continue;
        }
        const Clock::time_point due = _requests.front().due;
        if (Clock::now() < due) {
            _wake.wait_until(guard, due);
            continue;
        }
        Request request = std::move(_requests.front());
        _requests.pop_front();
        // The sink runs unlocked: it may ask for the next advertisement.
        guard.unlock();
        if (!request.event.empty() && _sink) _sink(request.event, request.argument);
        guard.lock();
    }
}

} // namespace host
