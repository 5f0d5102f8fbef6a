#pragma once

#include <string>

namespace host {

struct Options;

// Whether path names one of the save directory's own files (the store settings.db, its journal,
// write-ahead and shared-memory files, a damaged store kept aside, the lock settings.lock), however
// it is spelt: through a link (a dangling one too), "..", or a second hard link to an existing one.
bool isSaveFile(const std::string& path, const std::string& saveDir);

// The one line that refuses the first output option (--screenshot, --out, --record, --frame-log,
// --analytics) that would write into one of the save directory's own files, or a --screenshot that is
// a FIFO, a socket or a directory; empty when none is refused.
std::string refusedOutput(const Options& options, const std::string& saveDir);

} // namespace host
