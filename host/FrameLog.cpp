/*
 * Writes frame timings as text, one frame behind the game: frameDone only stores a frame's number,
 * work time and screen, and its line goes out once the next frameStarted supplies the end time, or
 * at close. Without an open file both calls do nothing. Write errors are gathered from the stream
 * at close.
 */
#include "host/FrameLog.h"

#include <cerrno>
#include <cstring>

#include "host/OutsideFiles.h"

namespace host {

namespace {

double millisecondsBetween(FrameLog::Clock::time_point from, FrameLog::Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

FrameLog::~FrameLog() {
    close(nullptr);
}

bool FrameLog::open(const std::string& path, std::string* error) {
    close(nullptr);
    std::string why;
    _file = openOutputStream(path, false, &why);
    if (!_file) {
        if (error) *error = "cannot write the frame log " + path + ": " + why;
        return false;
    }
    _path = path;
    _frameOpen = false;
    _pending = false;
    return true;
}

void FrameLog::frameStarted(Clock::time_point now) {
    if (!_file) return;
    // Must come before _started changes, as the waiting line measures its total from the old
    // start. Starts at 0 and 16 ms with the work done at 5 ms give 5.000 and 16.000.
    writePending(now);
    _started = now;
    _frameOpen = true;
}

void FrameLog::frameDone(std::uint64_t frame, Clock::time_point now, const std::string& screen) {
    if (!_file || !_frameOpen) return;
    _frameOpen = false;
    _pending = true;
    _frame = frame;
    _workMs = millisecondsBetween(_started, now);
    // One word per screen keeps the line splittable on spaces.
    _screen = screen.empty() ? "-" : screen;
    for (char& c : _screen)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = '_';
}

void FrameLog::writePending(Clock::time_point next) {
    if (!_pending) return;
    _pending = false;
    std::fprintf(_file, "%llu %.3f %.3f %s\n", static_cast<unsigned long long>(_frame), _workMs,
                 millisecondsBetween(_started, next), _screen.c_str());
}

bool FrameLog::close(std::string* error) {
    if (!_file) return true;
    if (_pending) {
        _pending = false;
        std::fprintf(_file, "%llu %.3f %.3f %s\n", static_cast<unsigned long long>(_frame), _workMs, _workMs,
                     _screen.c_str());
    }
    // Read before fclose, which ends the stream; fclose also flushes the buffer, so it can fail by
    // itself.
    const bool ok = std::ferror(_file) == 0;
    const bool closed = std::fclose(_file) == 0;
    _file = nullptr;
    if (ok && closed) return true;
    if (error) *error = "cannot write the frame log " + _path;
    return false;
}

} // namespace host
