/*
 * Polls the store's failure count against one flag, which quiet arms and the first report clears,
 * so every later check returns at once.
 */
#include "host/services/LostSaveNotice.h"

#include <cstdio>

#include "engine/platform/SettingsStore.h"

namespace host {

LostSaveNotice::LostSaveNotice(const engine::SettingsStore* store, bool quiet)
    : _store(store), _path(store->getPath()), _due(quiet) {}

void LostSaveNotice::check() {
    if (!_due || _store->getWriteFailures() == 0) return;
    _due = false;
    std::fprintf(
        stderr,
        "swingshot: cannot write the save %s; what was saved before is kept, progress since may be lost\n",
        _path.c_str());
}

} // namespace host
