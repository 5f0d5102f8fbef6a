#pragma once

#include <memory>
#include <string>

#include "host/Surface.h"
#include "host/overlay/HostScreen.h"

namespace host {

// The page's canvas as the surface the browser build draws on: WebGL 1 through the GL ES 2 backend,
// or the software rasteriser when renderer is "software" or the browser has no WebGL (one line on
// the console). Its drawing buffer follows the canvas's size on the page times the screen's pixel
// density, and the director's frame size follows it; before each frame the page's input is synced.
// keepPictures keeps each frame readable after it is shown (screenshots of a stopped run). screen:
// the run's, drawn over the game (kept, not owned). *name is a short name for the console ("webgl",
// "software").
std::unique_ptr<Surface> createWebSurface(const std::string& renderer, bool keepPictures,
                                          const HostScreen& screen, std::string* name);

// The two kinds; the WebGL one is null without WebGL.
std::unique_ptr<Surface> createWebGlSurface(bool keepPictures, const HostScreen& screen);
std::unique_ptr<Surface> createSoftwareCanvasSurface(const HostScreen& screen);

} // namespace host
