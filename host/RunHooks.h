#pragma once

#include <cstdint>
#include <functional>

// The hooks a run loop calls: the built-in player and scripted checks register here, whichever
// host runs the frames.
namespace host {

// Called after every frame with the frame number (from 1). Answer false to end the run; the
// status set with requestExit (0 by default) becomes the process status.
using FrameHook = std::function<bool(std::uint64_t frame)>;

// Called once when the frames stop, however the run ends (a limit, a closed window, Ctrl-C or
// SIGTERM), before the save is closed.
using EndHook = std::function<void()>;

// Registers a hook for the next runApp (the built-in player, scripted checks).
void addFrameHook(FrameHook hook);
void addEndHook(EndHook hook);
// Forgets the frame and end hooks.
void clearFrameHooks();
// Ends the run after the current frame with this status.
void requestExit(int status);

// What a run loop calls (runApp's, the browser's): the hooks after each frame, answering false
// once the run should end (a hook said so, or requestExit was called) with the status in *status;
// the end hooks once when the frames stop. startRun forgets an earlier run's exit request.
void startRun();
bool runFrameHooks(std::uint64_t frame, int* status);
void runEndHooks();
// The status requestExit gave in this run (0 otherwise).
int exitStatus();

} // namespace host
