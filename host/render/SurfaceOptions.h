#pragma once

#include <string>

namespace host {

// The largest window or off-screen side, in pixels.
constexpr int kMaxSurfaceSide = 8192;

// The pictures a run writes: the last frame, and every Nth frame into a folder.
struct PictureOptions {
    std::string screenshot; // the last frame as PNG; empty: none
    int every = 0;          // 0: no numbered frames
    std::string outDir;     // where the numbered frames go
};

// Where a desktop run's frames go.
struct SurfaceOptions {
    bool headless = false;
    int width = 414; // window or off-screen surface, pixels
    int height = 736;
    bool sizeGiven = false;
    // gl, sdl or software; empty: GL in a window (SDL's renderer without GL), software headless.
    std::string renderer;
    PictureOptions pictures;
    // A headless picture drawn as a window's is: shaken on a vibration and, with GL, opaque (a
    // replay of a recording made in a window shows what the window showed).
    bool asWindow = false;
};

} // namespace host
