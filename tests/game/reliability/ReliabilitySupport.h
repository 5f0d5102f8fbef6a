#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/json.h>

#include "ChildProcess.h"

namespace reliability {

// The save entries (key -> stored text) as one committed state.
using SaveState = std::map<std::string, std::string>;

// The environment every child gets: no audio or video device needed.
std::vector<std::string> quietDevices();

// The application (plain, or the copy that traces its commits) and the shipped assets.
std::string appPath();
std::string tracedAppPath();
std::string assetsPath();

// Every entry of dir/settings.db, read-only; false when there is no readable store.
bool readStore(const std::string& dir, SaveState* state);
// Writes (or replaces) entries in dir/settings.db, creating the store when needed.
bool writeStore(const std::string& dir, const SaveState& entries);
// The save entries of a state (is_new_user and the three documents), nothing else.
SaveState saveEntries(const SaveState& all);
// The complete records of a commit trace, oldest first (a record cut short by a kill is left out).
std::vector<SaveState> readTrace(const std::string& path);

// --print-save of dir, parsed; false (with the reason) when it fails or does not parse.
bool printSave(const std::string& dir, const std::string& workDir, Json::Value* save, std::string* why);

// A copy of the shipped assets under dir.
bool copyAssets(const std::string& dir);
std::string readFile(const std::string& path);
bool writeFile(const std::string& path, const std::string& bytes);
// How many lines of text contain needle.
int linesContaining(const std::string& text, const std::string& needle);

} // namespace reliability
