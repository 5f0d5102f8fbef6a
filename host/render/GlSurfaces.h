#pragma once

#include <memory>
#include <string>

namespace host {

struct HostScreen;
struct SurfaceOptions;
class Surface;

// The GL ES 2 surfaces: off screen on EGL without a display (--headless --renderer gl), or a
// window with an ES 2 context made through SDL (a window's default). Null when the options do not
// ask for GL, and also when GL cannot be had: then one line says why (unless --quiet) and the
// caller falls back to the software rasteriser or SDL's renderer. error is set only for a
// failure that should end the run (a screenshot folder that cannot be made). screen: the run's, drawn
// over the game (kept, not owned).
std::unique_ptr<Surface> createGlSurface(const SurfaceOptions& options, const HostScreen& screen,
                                         std::string* error);

} // namespace host
