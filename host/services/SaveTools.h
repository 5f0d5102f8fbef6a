#pragma once

#include <ostream>
#include <string>

namespace host {

// The save documents the tools show and reset, in the stored-settings store.
extern const char* const kSaveDocumentKeys[3];

// The one line that refuses a store file of saveDir that is not a file (a FIFO, say, on which the
// store's open would wait for ever): settings.db, its journal, log and shared-memory files and, with
// lock, settings.lock. Empty when each is a regular file or absent.
std::string storeFilesProblem(const std::string& saveDir, bool lock);

// --print-save: writes {"base_info": ..., "heros_info": ..., "weapons_info": ...} (styled JSON,
// a missing document as null, an unreadable one as its raw text) to out. Reads only, even while
// another copy runs: never creates, moves or changes a file. Answers the process status: 0, or 1
// with one line on err when saveDir holds no readable save (or a store file that is not a file).
int printSave(const std::string& saveDir, std::ostream& out, std::ostream& err);

// --reset-save: without confirmed, refuses with one line on err and answers 2, touching nothing;
// with it, removes the player's entries (the three documents and the new-player flag) and answers 0.
// Answers 1 with one line on err, creating nothing, when saveDir holds no save, when another copy
// is running on it, or when the store cannot be written.
int resetSave(const std::string& saveDir, bool confirmed, std::ostream& out, std::ostream& err);

} // namespace host
