#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "host/overlay/PixelFont.h"

namespace host {

// What the advertisement overlay shows this frame.
struct AdOverlayState {
    bool showing = false;
    double secondsLeft = 0.0;
};

// Answers the overlay's state each frame (on the main loop thread).
using AdOverlaySource = std::function<AdOverlayState()>;

// The whole seconds a countdown shows for the time left: rounded up, never negative.
int adCountdownSeconds(double secondsLeft);

// Builds the overlay over a design area of the given size (points, y up): the screen dimmed,
// a panel with "Advertisement", the seconds left in large digits and "seconds left" below.
void buildAdOverlay(SolidMesh& mesh, const engine::Size& design, double secondsLeft);

} // namespace host
