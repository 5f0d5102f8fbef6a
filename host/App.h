#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

struct Options;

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

// The whole application: checks the directories, handles --print-save and --reset-save,
// sets up the director, the render target and the host services, starts the game and runs
// the frames. Holds the save for the whole run (a second copy on the same directory stops at
// once) and closes it at the end. Answers the process status: 0; 1 for an unusable directory or
// save, a failed start, or a run in which a save could not be written. Problems that end the run
// are reported as one line on stderr.
int runApp(const Options& options, const std::string& executablePath);

// The asset search paths, in order: --assets, the folder next to the executable + "/assets",
// the source tree's assets; only those that exist as directories (--assets is kept first
// regardless; runApp refuses it when missing).
std::vector<std::string> assetSearchPaths(const Options& options, const std::string& executablePath);

// --save-dir, else $XDG_DATA_HOME/swingshot, else $HOME/.local/share/swingshot; empty when
// none can be determined.
std::string resolveSaveDir(const Options& options);

// Creates the directory (and parents) and checks that a file can be written in it. Answers
// false with the reason.
bool prepareSaveDir(const std::string& dir, std::string* error);

} // namespace host
