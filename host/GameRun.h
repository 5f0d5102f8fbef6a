#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AssetSet.h"
#include "host/overlay/HostScreen.h"
#include "host/record/RunSession.h"
#include "host/services/HostServices.h"

namespace host {

class FrameLog;
class Surface;

// Called after every frame with the frame number (from 1). Answer false to end the run; the status
// given to GameRun::requestExit (0 by default) becomes the run's status.
using FrameHook = std::function<bool(std::uint64_t frame)>;
// Called once when the frames stop, however the run ends (a limit, a closed window, a signal), before
// the save is let go.
using EndHook = std::function<void()>;

// The few values a host decides for a run.
struct RunConfig {
    // Where assets are looked up, in order; the writable folder, which keeps the save store. Empty:
    // the engine's own.
    std::vector<std::string> assetPaths;
    // The asset set drawn; none: the one the surface's size at the start takes (AssetSet.h).
    std::optional<engine::AssetSet> assetSet;
    std::string saveDir;
    // Seconds added to the system time; a seed makes the run reproducible (none: arc4random).
    double clockOffset = 0.0;
    std::optional<std::uint32_t> seed;
    // The host services the game's commands reach (HostServices). Without them the commands go to
    // whatever method the Java bridge finds: a Java host's own.
    std::optional<HostServiceOptions> services;
    // Recorded or replayed around every frame; null: neither.
    std::unique_ptr<RunSession> session;
    // Frames to run; -1: until the host stops.
    long long frameLimit = -1;
    // One line per frame (not owned, opened by the host); null: none.
    FrameLog* frameLog = nullptr;
};

// The one way every host starts and steps the game: the start-up sequence, the frame around the
// director's, the hooks after it and the end. A host adapts it to its surface, its events and its
// pacing: the desktop loops over step, a page calls it from its animation frames, a Java host from
// its frame entry. One per process (the game's services live for the process). Main loop thread.
class GameRun {
public:
    explicit GameRun(RunConfig config);
    // close().
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The start-up, first half: the asset paths, the writable folder and the save store, held (and
    // locked against a second copy) until close; then the session opens what it writes. False with
    // one line when either cannot be opened (a host may still start, with nothing saved).
    bool openSave(std::string* error);
    // The second half, once the host has made its surface (kept, not owned): the clock offset and the
    // seed, the frame interval, the surface's backend, the session and the host services, then the
    // game's start (tables, save, task queue, logo scene). False with one line when the game failed
    // to start (a table that cannot be read, say).
    bool start(Surface& surface, std::string* error);

    // One frame: the session's start of frame, the surface's events, the services' due answers, the
    // director's frame, the surface's end of frame, the session's check and the hooks. Answers false
    // once the run should end; then it runs no more frames.
    bool step();
    enum class Stop { Running, FrameLimit, SurfaceClosed, SessionEnded, Hooks };
    Stop stopped() const { return _stop; }
    // Frames run so far.
    std::uint64_t frame() const { return _frame; }
    // What the host shows over the game during the run; the surfaces read it (it lives as long as
    // the run).
    HostScreen& screen() { return _screen; }

    void addFrameHook(FrameHook hook);
    void addEndHook(EndHook hook);
    // Ends the run after the current frame with this status.
    void requestExit(int status);
    int exitStatus() const { return _exitStatus; }

    // The frames are over: the end hooks run, once.
    void stopFrames();
    // A signal ended the run (the session says so at finish).
    void interrupted();
    // Ends the run: stopFrames, the session's end, the surface's last picture and the frame log, then
    // close. Each failure is said through report as one line. Answers the run's status: the one
    // requested, else 1 when any of those failed or the save closed with changes unsaved, else 0.
    int finish(const std::function<void(const std::string&)>& report);
    // Lets go of the services, the session, the backend and the save store, in that order (the
    // services' threads end before the session they deliver to). Once; later calls do nothing.
    void close();

private:
    // The asset folders of openSave, which the set chosen at the start puts its own before.
    std::vector<std::string> _assetFolders;
    RunConfig _config;
    Surface* _surface = nullptr;
    HostScreen _screen;
    std::vector<FrameHook> _frameHooks;
    std::vector<EndHook> _endHooks;
    std::atomic<bool> _exitRequested{false};
    std::atomic<int> _exitStatus{0};
    std::uint64_t _frame = 0;
    Stop _stop = Stop::Running;
    bool _storeOpened = false;
    bool _servicesInstalled = false;
    bool _startFailed = false;
    bool _endHooksRun = false;
    bool _closed = false;
};

} // namespace host
