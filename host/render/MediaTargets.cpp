/*
 * Picks and builds the target a run draws into, then turns its frames into PNG files.
 * createMediaRenderTarget chooses a blank, off-screen or window target and hands it out only after
 * its checks pass. In both drawing targets, pumpEvents belongs before a frame is drawn, afterFrame
 * once it is drawn and finish at the end of the run. Drawing goes through the effects backend into
 * the surface or window backend beneath it, and pictures are taken from that lower one. A picture
 * that cannot be written does not stop the run: ScreenshotPlan holds the failure until finish
 * returns it.
 */
#include "host/render/MediaTargets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <SDL.h>

#include "engine/media/Image.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/runtime/Director.h"
#include "host/CommandLine.h"
#include "host/overlay/ScreenShake.h"

namespace host {

namespace {

// Room left for the window's title bar and borders when fitting to the display.
constexpr int kDecorationRoom = 64;
// Below this the picture is too small to play; the window refuses to shrink further.
constexpr int kMinWidth = 180;
constexpr int kMinHeight = 320;

} // namespace

ScreenshotPlan::ScreenshotPlan(const Options& o)
    : _final(o.screenshot), _every(o.screenshotEvery), _dir(o.outDir) {
    if (_every > 0 && _dir.empty()) _dir = ".";
}

// The number is padded to six digits so that names sort in frame order: frame 42 becomes
// frame_000042.png. A longer number just widens the name, and even 20 digits fit the buffer.
std::string ScreenshotPlan::framePath(std::uint64_t frame) const {
    char name[64];
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
    return (std::filesystem::path(_dir) / name).string();
}

bool ScreenshotPlan::prepare(std::string* error) const {
    if (_every <= 0) return true;
    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);
    // An error does not matter as long as the folder is there to write into.
    if (ec && !std::filesystem::is_directory(_dir)) {
        if (error) *error = "cannot create the screenshot folder " + _dir + ": " + ec.message();
        return false;
    }
    return true;
}

void ScreenshotPlan::noteFailure(const std::string& path) {
    if (_failure.empty()) _failure = "cannot write the screenshot " + path;
}

// The size is set only when it differs from the backend's, and a director without a design size
// yet (zero) leaves the backend as it is.
void syncDesignSize(engine::RenderBackend* backend) {
    engine::Size design = engine::Director::getInstance()->getDesignResolutionSize();
    if (design.width > 0 && design.height > 0 && backend->getDesignSize() != design)
        backend->setDesignSize(design);
}

// Takes the smaller of the two scales, so both sides fit and the shape stays. With 414x736 and a
// maxH of 368 the scale is 0.5 and the window opens at 207x368. A limit of zero or less counts as
// unknown and is skipped.
void fitWindowSize(int& width, int& height, bool sizeGiven, int maxW, int maxH) {
    if (sizeGiven || width <= 0 || height <= 0) return;
    double scale = 1.0;
    if (maxH > 0 && height > maxH) scale = std::min(scale, double(maxH) / height);
    if (maxW > 0 && width > maxW) scale = std::min(scale, double(maxW) / width);
    if (scale >= 1.0) return;
    // The minimum wins over the fit: at a scale of 0.25, 414x736 would be 103.5x184 and becomes
    // 180x320, even if that is larger than the room available.
    const double w = std::max(double(kMinWidth), width * scale);
    const double h = std::max(double(kMinHeight), height * scale);
    width = int(w + 0.5);
    height = int(h + 0.5);
}

// ---- off screen

OffscreenTarget::OffscreenTarget(const Options& o)
    : _surface(o.width, o.height),
      _effects(&_surface, &hostAdOverlayState, o.asWindow ? &ScreenShake::shared() : nullptr), _shots(o) {}

bool OffscreenTarget::pumpEvents() {
    syncDesignSize(&_effects);
    return true;
}

// The software surface still holds the frame after drawing, so it is saved directly, with no copy
// kept for the final picture.
void OffscreenTarget::afterFrame(std::uint64_t frame) {
    if (!_shots.dueAt(frame)) return;
    std::string path = _shots.framePath(frame);
    if (!_surface.savePng(path)) _shots.noteFailure(path);
}

// The final picture is whatever the surface holds now. Its failure is noted before the check below
// so that it counts too, though an earlier failure keeps its place as the reason given.
bool OffscreenTarget::finish(std::string* error) {
    if (_shots.wantsFinal() && !_surface.savePng(_shots.finalPath())) _shots.noteFailure(_shots.finalPath());
    if (!_shots.failure().empty()) {
        if (error) *error = _shots.failure();
        return false;
    }
    return true;
}

// ---- window

WindowTarget::WindowTarget(const Options& o) : _input(&isHostAdShowing), _shots(o) {
    int width = o.width, height = o.height;
    SDL_Rect usable;
    // If the display cannot be measured, the requested size stands.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        fitWindowSize(width, height, o.sizeGiven, usable.w, usable.h - kDecorationRoom);
    _window = SDL_CreateWindow("Swingshot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    // A constructor has no result to return, so a failed window leaves the backends null and
    // isValid tells the caller.
    if (!_window) return;
    // A size given below the minimum lowers the limit with it: 100x200 stays 100x200 instead of
    // being forced up to 180x320.
    SDL_SetWindowMinimumSize(_window, std::min(width, kMinWidth), std::min(height, kMinHeight));
    // The window manager may have given another size than asked for.
    SDL_GetWindowSize(_window, &width, &height);
    if (width > 0 && height > 0) engine::Director::getInstance()->setFrameSize(width, height);
    _backend = std::make_unique<engine::SdlWindowBackend>(_window, true);
    // Present after a possible screenshot read-back.
    _backend->setPresentOnEndFrame(false);
    _effects =
        std::make_unique<ScreenEffectsBackend>(_backend.get(), &hostAdOverlayState, &ScreenShake::shared());
}

// The effects backend points at the window backend, which was built on the SDL window, so they go
// in reverse order of creation. The resets are explicit because members would otherwise be
// destroyed only after this body, when the window is already gone.
WindowTarget::~WindowTarget() {
    _effects.reset();
    _backend.reset();
    if (_window) SDL_DestroyWindow(_window);
}

bool WindowTarget::isValid() const {
    return _window && _backend && _backend->isValid();
}

engine::RenderBackend* WindowTarget::backend() {
    return _effects.get();
}

// A held touch is cancelled by sync before new events are read, in case the overlay came up since
// the last frame. False means a request to quit, and leaves later events unread.
bool WindowTarget::pumpEvents() {
    syncDesignSize(_effects.get());
    _input.sync();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!_input.handle(e)) return false;
    }
    return true;
}

void WindowTarget::afterFrame(std::uint64_t frame) {
    // In the background the director draws nothing: presenting an undrawn buffer would show
    // garbage, and the picture already on screen is the right one.
    const std::uint64_t drawn = engine::Director::getInstance()->getTotalFrames();
    // An unchanged count means nothing new was drawn; the pixels kept for the final picture then
    // stay valid too.
    if (drawn == _drawnFrames) return;
    _drawnFrames = drawn;
    // Pixels must be read before present, since SDL does not keep the back buffer's contents after
    // it.
    if (_shots.dueAt(frame)) save(_shots.framePath(frame));
    // Cleared first, so that a failed read-back makes finish report a failure and not write an
    // older frame as the last one.
    _lastFrameSaved = false;
    if (_shots.wantsFinal()) {
        // The final frame is not known in advance: keep the latest frame's pixels.
        _lastFrameSaved = readBack(_lastW, _lastH, _last);
    }
    _backend->present();
}

bool WindowTarget::finish(std::string* error) {
    if (_shots.wantsFinal()) {
        // The flag is also false when no frame was ever drawn, so such a run fails if it was asked
        // for a final picture.
        if (!_lastFrameSaved || !engine::writePng(_shots.finalPath(), _lastW, _lastH, _last.data())) {
            _shots.noteFailure(_shots.finalPath());
        }
    }
    if (!_shots.failure().empty()) {
        if (error) *error = _shots.failure();
        return false;
    }
    return true;
}

bool WindowTarget::readBack(int& w, int& h, std::vector<std::uint8_t>& px) {
    return _backend->readPixels(w, h, px);
}

void WindowTarget::save(const std::string& path) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    if (!readBack(w, h, px) || !engine::writePng(path, w, h, px.data())) _shots.noteFailure(path);
}

// ---- choice

std::unique_ptr<RenderTarget> createMediaRenderTarget(const Options& options, std::string* error) {
    // Checked before anything is allocated or opened, for headless runs as well as windows.
    if (options.width <= 0 || options.height <= 0 || options.width > kMaxSurfaceSide ||
        options.height > kMaxSurfaceSide) {
        if (error) *error = "bad --size: each side must be 1 to " + std::to_string(kMaxSurfaceSide);
        return nullptr;
    }
    ScreenshotPlan plan(options);
    if (options.headless) {
        // An asked-for renderer draws every frame, so its cost shows (in the frame log).
        if (!plan.wantsAny() && options.renderer.empty()) return std::make_unique<BlankTarget>();
        auto t = std::make_unique<OffscreenTarget>(options);
        if (!t->prepare(error)) return nullptr;
        return t;
    }
    // SDL's video part is started only if nothing has done so yet.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot open a window (") + SDL_GetError() + "); try --headless";
        return nullptr;
    }
    auto w = std::make_unique<WindowTarget>(options);
    if (!w->isValid()) {
        if (error) *error = std::string("cannot open a window (") + SDL_GetError() + "); try --headless";
        return nullptr;
    }
    if (!w->prepare(error)) return nullptr;
    return w;
}

} // namespace host
