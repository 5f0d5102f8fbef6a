#include "host/render/WindowSize.h"

#include <algorithm>

#include <SDL.h>

#include "engine/runtime/Director.h"
#include "host/render/SurfaceOptions.h"

namespace host {

namespace {

// Room left for the window's title bar and borders when fitting to the display.
constexpr int kDecorationRoom = 64;
// Below this the picture is too small to play; the window refuses to shrink further.
constexpr int kMinWidth = 180;
constexpr int kMinHeight = 320;

} // namespace

void fitWindowSize(int& width, int& height, bool sizeGiven, int maxW, int maxH) {
    if (sizeGiven || width <= 0 || height <= 0) return;
    double scale = 1.0;
    if (maxH > 0 && height > maxH) scale = std::min(scale, double(maxH) / height);
    if (maxW > 0 && width > maxW) scale = std::min(scale, double(maxW) / width);
    if (scale >= 1.0) return;
    const double w = std::max(double(kMinWidth), width * scale);
    const double h = std::max(double(kMinHeight), height * scale);
    width = int(w + 0.5);
    height = int(h + 0.5);
}

void openingWindowSize(const SurfaceOptions& options, int* width, int* height) {
    *width = options.width;
    *height = options.height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        fitWindowSize(*width, *height, options.sizeGiven, usable.w, usable.h - kDecorationRoom);
}

void settleWindow(SDL_Window* window, int width, int height) {
    SDL_SetWindowMinimumSize(window, std::min(width, kMinWidth), std::min(height, kMinHeight));
    // The window manager may have given another size than asked for.
    SDL_GetWindowSize(window, &width, &height);
    if (width > 0 && height > 0) engine::Director::getInstance()->setFrameSize(width, height);
}

} // namespace host
