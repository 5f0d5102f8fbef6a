#pragma once

#include <string>

namespace engine {
class SettingsStore;
} // namespace engine

namespace host {

// A save that could not be written loses progress, which is said whatever the verbosity: the
// store says it once as an engine warning, which --quiet hides, so under --quiet this says it
// instead (once, on stderr). Main loop thread only.
class LostSaveNotice {
public:
    // The store is open; quiet: the engine's warnings are hidden.
    LostSaveNotice(const engine::SettingsStore* store, bool quiet);
    // Says it when a write has failed since the store was opened (after each frame, and at the end).
    void check();

private:
    const engine::SettingsStore* _store;
    std::string _path;
    bool _due;
};

} // namespace host
