#pragma once

// What the start-up and memory benchmarks look for in a running game: the first battle frame, and
// the process's peak resident memory.

#include <sys/resource.h>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "engine/scene/Node.h"

namespace battle_probe {

// Depth-first: the battle screen, once it is on stage and takes touches.
inline bool battleIsInteractive(engine::Node* node) {
    if (!node) return false;
    if (auto* battle = dynamic_cast<GameMainLayer*>(node))
        return battle->isRunning() && battle->isTouchEnabled();
    for (engine::Node* child : node->getChildren())
        if (battleIsInteractive(child)) return true;
    return false;
}

inline double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace battle_probe
