/*
 * Chooses the surface a desktop run draws on. createDesktopSurface sets the director's frame size
 * and tries GL first; when GL declines without an error, createSdlOrSoftwareSurface checks the
 * size and picks nothing, the off-screen rasteriser or an SDL window.
 */
#include "host/render/DesktopSurface.h"

#include <SDL.h>

#include "engine/runtime/Director.h"
#include "host/Surface.h"
#include "host/render/GlSurfaces.h"
#include "host/render/OffscreenSurface.h"
#include "host/render/ScreenshotPlan.h"
#include "host/render/SdlWindowSurface.h"

namespace host {

namespace {

std::unique_ptr<Surface> createSdlOrSoftwareSurface(const SurfaceOptions& options, const HostScreen& screen,
                                                    std::string* error) {
    // GL declines a bad size without a word, so the message for it comes from here.
    if (options.width <= 0 || options.height <= 0 || options.width > kMaxSurfaceSide ||
        options.height > kMaxSurfaceSide) {
        if (error) *error = "bad --size: each side must be 1 to " + std::to_string(kMaxSurfaceSide);
        return nullptr;
    }
    if (options.headless) {
        // An asked-for renderer draws every frame, so its cost shows (in the frame log).
        if (!ScreenshotPlan(options.pictures).wantsAny() && options.renderer.empty())
            return std::make_unique<BlankSurface>();
        auto offscreen = std::make_unique<OffscreenSurface>(options, screen);
        if (!offscreen->prepare(error)) return nullptr;
        return offscreen;
    }
    // SDL_GetError is read when this is called, so it has to run right after the SDL step that
    // failed.
    const auto noWindow = [&] {
        if (error) *error = std::string("cannot open a window (") + SDL_GetError() + "); try --headless";
    };
    // The GL attempt may have started video already; it is started here only if it is not running.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        noWindow();
        return nullptr;
    }
    auto window = std::make_unique<SdlWindowSurface>(options, screen);
    if (!window->isValid()) {
        noWindow();
        return nullptr;
    }
    if (!window->prepare(error)) return nullptr;
    return window;
}

} // namespace

std::unique_ptr<Surface> createDesktopSurface(const SurfaceOptions& options, const HostScreen& screen,
                                              std::string* error) {
    // A window takes the size its window manager gives; the others keep this one.
    engine::Director::getInstance()->setFrameSize(options.width, options.height);
    // A string of its own tells the two kinds of null apart, even when the caller passes no error:
    // empty means GL does not apply and the next choice is tried, while a text means a failure no
    // other surface should hide.
    std::string glError;
    if (std::unique_ptr<Surface> gl = createGlSurface(options, screen, &glError)) return gl;
    if (!glError.empty()) {
        if (error) *error = glError;
        return nullptr;
    }
    return createSdlOrSoftwareSurface(options, screen, error);
}

} // namespace host
