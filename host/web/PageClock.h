#pragma once

namespace host {

// Which of a page's animation frames run a game frame: one fixed step per due frame, so a faster
// display waits and a slower one runs a frame per refresh. Behind by more than a few frames (a
// stall, a tab brought back) it counts afresh instead of racing to catch up; a hidden page runs none.
class PageClock {
public:
    explicit PageClock(double intervalMs = 1000.0 / 60.0) : _intervalMs(intervalMs) {}

    void setInterval(double intervalMs) { _intervalMs = intervalMs; }
    // The first frame is due at nowMs.
    void restart(double nowMs) { _nextMs = nowMs; }

    // At the page's animation frame at nowMs: whether a game frame runs now.
    bool due(double nowMs, bool hidden) {
        if (hidden) {
            _wasHidden = true;
            return false;
        }
        if (_wasHidden || nowMs - _nextMs > kStallFrames * _intervalMs) _nextMs = nowMs;
        _wasHidden = false;
        if (nowMs + kEarlyMs < _nextMs) return false;
        _nextMs += _intervalMs;
        return true;
    }

private:
    static constexpr double kStallFrames = 4.0;
    // A display's frames arrive a little early or late; a frame this close to its time runs now.
    static constexpr double kEarlyMs = 2.0;

    double _intervalMs;
    double _nextMs = 0.0;
    bool _wasHidden = false;
};

} // namespace host
