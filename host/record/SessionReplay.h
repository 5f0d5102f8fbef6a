#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "host/overlay/HostScreen.h"
#include "host/record/RecordingFile.h"
#include "host/record/RunSession.h"

namespace host {

// Plays a recording back: the recorded save goes into the store before the game reads it, the seed
// and the clock are the recorded ones, each frame gets the touches, keys, sizes, background and
// foreground, host events, advertisement screen and mark recorded for it, and the commands the game
// sends are answered from the recording (no advertisement is simulated).
//
// The replay watches that it stays on the recorded path: a began touch must land on the screen it
// landed on, the game must ask for the advertisements it asked for, on the same frames, and its state
// after a frame must be the one recorded for it. The first difference is the divergence: the run
// ends after that frame and finish() names it.
class SessionReplay : public RunSession {
public:
    SessionReplay(recording::Recording recording, std::string file, bool quiet);
    ~SessionReplay() override;

    bool prepareStore(engine::SettingsStore* store, std::string* error) override;
    void configureServices(HostServiceOptions& services) override;
    void beforeStart(HostScreen& screen) override;
    void startFrame(std::uint64_t frame) override;
    void beforeMainLoop(std::uint64_t frame) override;
    bool frameDone(std::uint64_t frame) override;
    // A replay cut short by a signal did not reach the recording's end: it fails the run.
    void interrupted(std::uint64_t frames) override;
    bool finish(std::uint64_t frames, std::string* error) override;

    const recording::Recording& recording() const { return _recording; }
    // The first divergence ("frame N: ..."), empty while none.
    const std::string& divergence() const { return _divergence; }

private:
    // Notes the first divergence, at the frame running now or at the given one.
    void diverged(const std::string& why);
    void diverged(const std::string& why, std::uint64_t frame);
    void onCommand(const std::string& command, const std::string& argument, std::string& reply);
    void onInput(const recording::Event& seen);

    recording::Recording _recording;
    std::string _file;
    bool _quiet;
    std::size_t _next = 0; // the first event not yet applied
    std::uint64_t _frame = 0;
    // Touches handed to the director and not yet dispatched; asks and replies not yet met.
    std::deque<const recording::Event*> _touches;
    std::deque<const recording::Event*> _commands;
    // Recorded states of frames that have not run yet.
    std::deque<const recording::Event*> _states;
    AdOverlayState _adState;
    bool _markShown = false;
    HostScreen* _screen = nullptr;
    std::string _divergence;
    std::string _interruption;
};

} // namespace host
