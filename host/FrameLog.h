#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// The --frame-log file: one line per frame, "FRAME WORK_MS TOTAL_MS SCREEN", separated by spaces.
// FRAME counts from 1; WORK_MS is the wall time from the frame's input to its present; TOTAL_MS
// the time from its start to the next frame's start (the pacing wait included; for the last
// frame, its work); SCREEN the name of the screen or popup on top. scripts/frames summarises it.
class FrameLog {
public:
    using Clock = std::chrono::steady_clock;

    FrameLog() = default;
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;
    ~FrameLog();

    // Creates (truncates) the file. False with a one-line reason when it cannot be written.
    bool open(const std::string& path, std::string* error);
    bool isOpen() const { return _file != nullptr; }

    // A frame starts: the previous frame's line is complete and written.
    void frameStarted(Clock::time_point now);
    // The frame numbered frame has presented, showing screen on top.
    void frameDone(std::uint64_t frame, Clock::time_point now, const std::string& screen);

    // Writes the pending line and closes the file. False with a reason when writing failed.
    bool close(std::string* error);

private:
    void writePending(Clock::time_point next);

    std::FILE* _file = nullptr;
    std::string _path;
    Clock::time_point _started;
    bool _frameOpen = false;
    // The frame whose line waits for the next frame's start.
    bool _pending = false;
    std::uint64_t _frame = 0;
    double _workMs = 0.0;
    std::string _screen;
};

} // namespace host
