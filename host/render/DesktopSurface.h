#pragma once

#include <memory>
#include <string>

#include "host/render/SurfaceOptions.h"

namespace host {

struct HostScreen;
class Surface;

// The surface the desktop's options ask for, and the director's frame size to go with it: GL where
// the options allow it and the machine has it; otherwise a window through SDL's renderer, or, when
// headless, the software rasteriser off screen (drawing only when a picture or a renderer is asked
// for) or nothing. Null with a one-line reason when it cannot be made (no display, a bad size, a
// screenshot folder that cannot be made). screen: the run's, drawn over the game (kept, not owned).
std::unique_ptr<Surface> createDesktopSurface(const SurfaceOptions& options, const HostScreen& screen,
                                              std::string* error);

} // namespace host
