/*
 * Provides the two GL surfaces, a pbuffer for headless pictures and an SDL window, and the choice
 * between them. In both, the game draws through a ScreenEffectsBackend laid over a GlesBackend:
 * beginFrame brings the sizes up to date, and endFrame saves a due picture and, in a window,
 * presents the frame. Contexts must exist before the backend starts and outlive it, which fixes
 * the order of set-up and teardown. createGlSurface returns null without an error when the caller
 * should try another renderer.
 */
#include "host/render/GlSurfaces.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "engine/render/GlesBackend.h"
#include "engine/runtime/Director.h"
#include "host/Surface.h"
#include "host/overlay/ScreenEffectsBackend.h"
#include "host/overlay/ScreenShake.h"
#include "host/render/GlContextEgl.h"
#include "host/render/ScreenshotPlan.h"
#include "host/render/SdlWindowSurface.h"
#include "host/render/SurfaceOptions.h"
#include "host/render/WindowInput.h"
#include "host/render/WindowSize.h"

namespace host {

namespace {

// Reads the frame the backend drew and writes it; false when either step fails.
bool saveFrame(engine::GlesBackend& backend, const std::string& path) {
    int w = 0, h = 0;
    // The size comes from the backend with the pixels, and nothing is written when reading fails.
    std::vector<std::uint8_t> px;
    return backend.readPixels(w, h, px) && engine::writePng(path, w, h, px.data());
}

// Headless frames on an EGL pbuffer of --size, for screenshots.
class GlOffscreenSurface : public Surface {
public:
    // The shake is passed on only when the picture is to look like a window's; otherwise the
    // effects get null.
    GlOffscreenSurface(const SurfaceOptions& o, const HostScreen& screen, std::unique_ptr<EglContext> context)
        : _context(std::move(context)),
          _effects(&_backend, &screen, o.asWindow ? &ScreenShake::shared() : nullptr), _shots(o.pictures) {
        // Set once, since a pbuffer keeps its size.
        _backend.setSurfaceSize(o.width, o.height);
    }
    // Needs the context current on this thread, as EglContext::create leaves it.
    bool start() { return _backend.initContext(); }
    const std::string& contextName() const { return _backend.contextName(); }
    bool prepare(std::string* error) { return _shots.prepare(error); }

    engine::RenderBackend* backend() override { return &_effects; }
    bool beginFrame() override {
        followDesignSize(&_effects);
        return true;
    }
    // A picture that cannot be saved is noted in _shots and the run goes on; finish() passes on
    // the result.
    void endFrame(std::uint64_t frame) override {
        if (!_shots.dueAt(frame)) return;
        const std::string path = _shots.framePath(frame);
        if (!saveFrame(_backend, path)) _shots.noteFailure(path);
    }
    bool finish(std::string* error) override {
        // The pbuffer is never swapped, so it still holds the last frame drawn.
        if (_shots.wantsFinal() && !saveFrame(_backend, _shots.finalPath()))
            _shots.noteFailure(_shots.finalPath());
        return _shots.finish(error);
    }

private:
    // Declared first: destroyed last, after the backend has deleted its names in it.
    std::unique_ptr<EglContext> _context;
    // _effects points to this backend, so it has to be declared after it.
    engine::GlesBackend _backend;
    ScreenEffectsBackend _effects;
    ScreenshotPlan _shots;
};

// A window drawn through an ES 2 context: the same input, overlay and shake as the SDL window.
class GlWindowSurface : public Surface {
public:
    // The reader looks up _backend when a picture is taken; at this point there is none, as open()
    // creates it.
    GlWindowSurface(const SurfaceOptions& o, const HostScreen& screen)
        : _screen(&screen), _input(&screen),
          _pictures(o.pictures, [this](int& w, int& h, std::vector<std::uint8_t>& px) {
              return _backend->readPixels(w, h, px);
          }) {}
    // The backend deletes its GL objects, so it goes while the context still lives, and the
    // context goes before its window. The null checks cover an open() that stopped half way.
    ~GlWindowSurface() override {
        _effects.reset();
        _backend.reset();
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
    }

    // Opens the window and its context; false with the reason.
    bool open(const SurfaceOptions& o, std::string* why) {
        int width = 0, height = 0;
        openingWindowSize(o, &width, &height);
        // SDL reads these attributes when it creates the window and the context, so setting them
        // later would have no effect on either.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The backend never tests depth or stencil. Without asking for none, the window gets a
        // depth buffer the off-screen surface lacks, and a software GL then rounds a few blended
        // pixels of some frames differently: a replay would not draw the window's picture.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        _window = SDL_CreateWindow("Swingshot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
        if (!_window) return fail(why, "no GL window");
        _context = SDL_GL_CreateContext(_window);
        if (!_context) return fail(why, "no GL ES 2 context");
        if (SDL_GL_MakeCurrent(_window, _context) != 0)
            return fail(why, "the GL context cannot be made current");
        // Asks for the swap to wait for the display's refresh; this is why pacesFrames() says the
        // surface sets the pace.
        SDL_GL_SetSwapInterval(1);
        // initContext needs a current context, so the backend is made only now, and the effects
        // after the backend they draw through.
        _backend = std::make_unique<engine::GlesBackend>();
        if (!_backend->initContext()) return fail(why, "the GL backend cannot start");
        settleWindow(_window, width, height);
        _effects = std::make_unique<ScreenEffectsBackend>(_backend.get(), _screen, &ScreenShake::shared());
        return true;
    }
    const std::string& contextName() const { return _backend->contextName(); }
    bool prepare(std::string* error) { return _pictures.prepare(error); }

    engine::RenderBackend* backend() override { return _effects.get(); }
    bool pacesFrames() const override { return true; }
    bool beginFrame() override {
        followDesignSize(_effects.get());
        // The window can be resized at any time, and its drawable may have more pixels than its
        // nominal size on a dense display, so the size is asked for each frame.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(_window, &w, &h);
        _backend->setSurfaceSize(w, h);
        return takeWindowEvents(_input);
    }
    void endFrame(std::uint64_t frame) override {
        // In the background nothing was drawn: the picture on screen stays.
        const std::uint64_t drawn = engine::Director::getInstance()->getTotalFrames();
        // If the director's total was 120 at the last present and is still 120, there is nothing
        // to swap, save or time.
        if (drawn == _drawnFrames) return;
        _drawnFrames = drawn;
        // The rate is measured from the first frame on, not from the start-up before it.
        const auto now = std::chrono::steady_clock::now();
        // The first frame only starts the clock; each later one measures the gap since the one
        // before it.
        if (_presented++ == 0)
            _started = now;
        else
            _slowest = std::max(_slowest, std::chrono::duration<double>(now - _previous).count());
        _previous = now;
        // Before the swap, which leaves the back buffer undefined.
        _pictures.drawn(frame);
        SDL_GL_SwapWindow(_window);
    }
    bool finish(std::string* error) override {
        const double seconds = std::chrono::duration<double>(_previous - _started).count();
        // Frames are one more than the gaps between them: 121 frames over 2 seconds give 120 / 2 =
        // 60 a second. A single frame, or no time passed, would leave nothing to divide by.
        if (_presented > 1 && seconds > 0.0) {
            engine::log::debug(
                "render", "GL window: %llu frames in %.1f s (%.1f a second, slowest %.0f ms) on %s",
                static_cast<unsigned long long>(_presented), seconds, double(_presented - 1) / seconds,
                _slowest * 1000.0, _backend->contextName().c_str());
        }
        return _pictures.finish(error);
    }

private:
    // Returns false so that open() can report and leave in one statement.
    bool fail(std::string* why, const char* what) {
        if (why) *why = std::string(what) + " (" + SDL_GetError() + ")";
        return false;
    }

    const HostScreen* _screen;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    // Null until open() has a current context.
    std::unique_ptr<engine::GlesBackend> _backend;
    std::unique_ptr<ScreenEffectsBackend> _effects;
    WindowInput _input;
    WindowPictures _pictures;
    std::chrono::steady_clock::time_point _started;
    std::chrono::steady_clock::time_point _previous;
    // The longest gap between two presented frames, in seconds; finish() logs it in milliseconds.
    double _slowest = 0.0;
    // The director's frame total at the last present.
    std::uint64_t _drawnFrames = 0;
    std::uint64_t _presented = 0;
};

} // namespace

// error is written only when prepare() fails, that is, when GL works but the pictures cannot be
// set up; the caller then gives up. Other failures are logged or passed over, and the caller falls
// back.
std::unique_ptr<Surface> createGlSurface(const SurfaceOptions& options, const HostScreen& screen,
                                         std::string* error) {
    if (options.renderer == "sdl" || options.renderer == "software") return nullptr;
    // Headless GL has to be asked for by name; a window tries it unless another renderer is named.
    if (options.headless && options.renderer != "gl") return nullptr;
    if (options.width <= 0 || options.height <= 0 || options.width > kMaxSurfaceSide ||
        options.height > kMaxSurfaceSide)
        return nullptr;
    std::string why;
    if (options.headless) {
        std::unique_ptr<EglContext> context =
            EglContext::create(options.width, options.height, &why, options.asWindow);
        if (context) {
            auto target = std::make_unique<GlOffscreenSurface>(options, screen, std::move(context));
            if (target->start()) {
                // Returns without a warning, because error already has the reason and no other
                // renderer is to be tried.
                if (!target->prepare(error)) return nullptr;
                engine::log::debug("render", "GL off screen on %s", target->contextName().c_str());
                return target;
            }
            // The context was moved into target, so it went away with target when start() failed.
            why = "no GL: the GL backend cannot start";
        }
        engine::log::warn("render", "%s; drawing with the software rasteriser", why.c_str());
        return nullptr;
    }
    // Says nothing here: the SDL path tries the same start again and reports its failure.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    auto window = std::make_unique<GlWindowSurface>(options, screen);
    if (window->open(options, &why)) {
        if (!window->prepare(error)) return nullptr;
        engine::log::debug("render", "GL window on %s", window->contextName().c_str());
        return window;
    }
    // Closes the failed window and its context before the caller opens one for SDL's renderer; why
    // keeps its own copy of the reason.
    window.reset();
    engine::log::warn("render", "%s; drawing with SDL's renderer", why.c_str());
    return nullptr;
}

} // namespace host
