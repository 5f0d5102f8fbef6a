#pragma once

#include <string>
#include <vector>

#include "host/GameRun.h"

namespace host {

struct Options;

// The desktop application: checks the directories, handles --print-save and --reset-save, loads a
// replay, makes the surface, and runs the game through the run core (GameRun) in a loop of frames,
// paced in a window, until a limit, a closed window, a hook or a signal ends it. Holds the save for
// the whole run (a second copy on the same directory stops at once) and closes it at the end. A
// scripted hook, when given, runs after every frame before the built-in player's. Answers the
// process status: 0; 1 for an unusable directory or save, a failed start, or a run in which a save
// could not be written. Problems that end the run are reported as one line on stderr.
int runApp(const Options& options, const std::string& executablePath, FrameHook scripted = FrameHook());

// The asset search paths, in order: --assets, the folder next to the executable + "/assets",
// the source tree's assets; only those that exist as directories (--assets is kept first
// regardless; runApp refuses it when missing).
std::vector<std::string> assetSearchPaths(const std::string& assetsDir, const std::string& executablePath);

// --save-dir, else $XDG_DATA_HOME/swingshot, else $HOME/.local/share/swingshot; empty when
// none can be determined.
std::string resolveSaveDir(const std::string& saveDir);

// Creates the directory (and parents) and checks that a file can be written in it and that the
// store's files in it are files. Answers false with the reason.
bool prepareSaveDir(const std::string& dir, std::string* error);

} // namespace host
