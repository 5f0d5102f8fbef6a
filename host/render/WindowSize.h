#pragma once

struct SDL_Window;

namespace host {

struct SurfaceOptions;

// The window size to open: --size as given; otherwise the default, shrunk (keeping its shape) to
// fit a usable display area of maxW x maxH pixels when that is known (positive).
void fitWindowSize(int& width, int& height, bool sizeGiven, int maxW, int maxH);

// The size to open a window at for the options, on the first display.
void openingWindowSize(const SurfaceOptions& options, int* width, int* height);

// After a window is made: the smallest size it may be dragged to, and the size the window manager
// gave becomes the director's frame size.
void settleWindow(SDL_Window* window, int width, int height);

} // namespace host
