#pragma once

namespace host {

// This build's version: the project's release and the commit it was built from ("1.0+4c52fbd1e8a0",
// "-dirty" when the tree had changes). Recordings carry it, so a replay can tell another build.
const char* buildVersion();

} // namespace host
