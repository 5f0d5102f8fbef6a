#pragma once

#include <cstdint>
#include <string>

namespace engine {
class SettingsStore;
} // namespace engine

namespace host {

struct HostScreen;
struct HostServiceOptions;

// What the run loop calls around every frame so that a session is recorded (SessionRecorder) or a
// recording replayed (SessionReplay). Frames count from 1; the start-up before the first frame is
// frame 0. Main loop thread.
class RunSession {
public:
    virtual ~RunSession() = default;

    // The save store has just been opened: what the session writes is made now, so a file that
    // cannot be written stops the run before it starts. False with one line.
    virtual bool open(std::string* error) {
        (void)error;
        return true;
    }
    // The save store is open and the game has not read it yet.
    virtual bool prepareStore(engine::SettingsStore* store, std::string* error) = 0;
    // Adds what the session needs to the host services before they are installed.
    virtual void configureServices(HostServiceOptions& services) = 0;
    // The services are installed and the game is about to start. The session may take over what the
    // run's screen shows (the screen outlives the session).
    virtual void beforeStart(HostScreen& screen) = 0;
    // Frame begins, before the window's events are taken.
    virtual void startFrame(std::uint64_t frame) = 0;
    // The frame's input is in; the director runs it next.
    virtual void beforeMainLoop(std::uint64_t frame) = 0;
    // The frame has run and been drawn; false ends the run.
    virtual bool frameDone(std::uint64_t frame) = 0;
    // A signal ended the run after this many frames (finish follows).
    virtual void interrupted(std::uint64_t frames) { (void)frames; }
    // The run ended after this many frames. False with one line when the session failed (the run's
    // status is then 1).
    virtual bool finish(std::uint64_t frames, std::string* error) = 0;
};

// The game's clock during frame (frame 0 is the start-up): the start plus 1/60 s a frame, so a
// recorded run and its replay read the same times whatever the real time does.
double frameClockSeconds(double start, std::uint64_t frame);

} // namespace host
