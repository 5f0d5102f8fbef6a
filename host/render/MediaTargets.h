#pragma once

// The window and off-screen render targets of the desktop host. Header-only so that the host's
// render-target factory can use them with one include:
//
//     #include "host/render/MediaTargets.h"
//     ... return createMediaRenderTarget(options, error);

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/runtime/Director.h"
#include "host/CommandLine.h"
#include "host/RenderTarget.h"

namespace host {

// Screenshot bookkeeping shared by both targets: the final file and numbered frames.
class ScreenshotPlan {
public:
    explicit ScreenshotPlan(const Options& o)
        : _final(o.screenshot), _every(o.screenshotEvery), _dir(o.outDir) {
        if (_every > 0 && _dir.empty()) _dir = ".";
    }
    bool wantsAny() const { return !_final.empty() || _every > 0; }
    bool dueAt(std::uint64_t frame) const { return _every > 0 && frame % std::uint64_t(_every) == 0; }
    bool wantsFinal() const { return !_final.empty(); }
    const std::string& finalPath() const { return _final; }
    std::string framePath(std::uint64_t frame) const {
        char name[64];
        std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
        return (std::filesystem::path(_dir) / name).string();
    }
    // Makes the output folder; false with a reason when it cannot be made.
    bool prepare(std::string* error) const {
        if (_every <= 0) return true;
        std::error_code ec;
        std::filesystem::create_directories(_dir, ec);
        if (ec && !std::filesystem::is_directory(_dir)) {
            if (error) *error = "cannot create the screenshot folder " + _dir + ": " + ec.message();
            return false;
        }
        return true;
    }
    // Remembers the first failure for finish().
    void noteFailure(const std::string& path) {
        if (_failure.empty()) _failure = "cannot write the screenshot " + path;
    }
    const std::string& failure() const { return _failure; }

private:
    std::string _final;
    int _every;
    std::string _dir;
    std::string _failure;
};

// Keeps the backend's design size in step with the director (the game sets it at start).
inline void syncDesignSize(engine::RenderBackend* backend) {
    engine::Size design = engine::Director::getInstance()->getDesignResolutionSize();
    if (design.width > 0 && design.height > 0 && backend->getDesignSize() != design)
        backend->setDesignSize(design);
}

// The headless off-screen surface at --size; frames are drawn with the software rasteriser.
class OffscreenTarget : public RenderTarget {
public:
    explicit OffscreenTarget(const Options& o) : _surface(o.width, o.height), _shots(o) {}
    bool prepare(std::string* error) { return _shots.prepare(error); }
    engine::RenderBackend* backend() override { return &_surface; }
    bool pumpEvents() override {
        syncDesignSize(&_surface);
        return true;
    }
    void afterFrame(std::uint64_t frame) override {
        if (!_shots.dueAt(frame)) return;
        std::string path = _shots.framePath(frame);
        if (!_surface.savePng(path)) _shots.noteFailure(path);
    }
    bool finish(std::string* error) override {
        if (_shots.wantsFinal() && !_surface.savePng(_shots.finalPath()))
            _shots.noteFailure(_shots.finalPath());
        if (!_shots.failure().empty()) {
            if (error) *error = _shots.failure();
            return false;
        }
        return true;
    }
    engine::SoftwareBackend& surface() { return _surface; }

private:
    engine::SoftwareBackend _surface;
    ScreenshotPlan _shots;
};

// A resizable window, letter-boxed show-all, paced by the run loop. The mouse is one finger;
// Escape and F1 are the back and menu keys; minimising or losing focus sends the game to the
// background and back.
class WindowTarget : public RenderTarget {
public:
    explicit WindowTarget(const Options& o) : _shots(o) {
        _window = SDL_CreateWindow("Swingshot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                   o.height, SDL_WINDOW_RESIZABLE);
        if (_window) {
            _backend = std::make_unique<engine::SdlWindowBackend>(_window, true);
            // Present after a possible screenshot read-back.
            _backend->setPresentOnEndFrame(false);
        }
    }
    ~WindowTarget() override {
        _backend.reset();
        if (_window) SDL_DestroyWindow(_window);
    }
    bool isValid() const { return _window && _backend && _backend->isValid(); }
    bool prepare(std::string* error) { return _shots.prepare(error); }

    engine::RenderBackend* backend() override { return _backend.get(); }
    bool isWindow() const override { return true; }

    bool pumpEvents() override {
        engine::Director* d = engine::Director::getInstance();
        syncDesignSize(_backend.get());
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    _down = true;
                    d->queueTouchBegan(0, engine::Point(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (_down) d->queueTouchMoved(0, engine::Point(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && _down) {
                    _down = false;
                    d->queueTouchEnded(0, engine::Point(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE) d->queueKeyBack();
                if (e.key.keysym.sym == SDLK_F1) d->queueKeyMenu();
                break;
            case SDL_WINDOWEVENT:
                windowEvent(e.window);
                break;
            default:
                break;
            }
        }
        return true;
    }

    void afterFrame(std::uint64_t frame) override {
        if (_shots.dueAt(frame)) save(_shots.framePath(frame));
        _lastFrameSaved = false;
        if (_shots.wantsFinal()) {
            // The final frame is not known in advance: keep the latest frame's pixels.
            _lastFrameSaved = readBack(_lastW, _lastH, _last);
        }
        _backend->present();
    }

    bool finish(std::string* error) override {
        if (_shots.wantsFinal()) {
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

private:
    bool readBack(int& w, int& h, std::vector<std::uint8_t>& px) { return _backend->readPixels(w, h, px); }
    void save(const std::string& path) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        if (!readBack(w, h, px) || !engine::writePng(path, w, h, px.data())) _shots.noteFailure(path);
    }
    void windowEvent(const SDL_WindowEvent& w) {
        engine::Director* d = engine::Director::getInstance();
        switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            d->setFrameSize(w.data1, w.data2);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!_background) {
                _background = true;
                if (_down) {
                    _down = false;
                    d->queueTouchCancelled(0, engine::Point());
                }
                d->enterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (_background) {
                _background = false;
                d->enterForeground();
            }
            break;
        default:
            break;
        }
    }

    SDL_Window* _window = nullptr;
    std::unique_ptr<engine::SdlWindowBackend> _backend;
    ScreenshotPlan _shots;
    bool _down = false;
    bool _background = false;
    bool _lastFrameSaved = false;
    int _lastW = 0, _lastH = 0;
    std::vector<std::uint8_t> _last;
};

// A draw-nothing target for headless runs that write no pictures.
class BlankTarget : public RenderTarget {};

// The target the options ask for: a window unless --headless; headless runs draw off screen
// only when a screenshot is wanted. Null with a one-line reason when it cannot be made.
inline std::unique_ptr<RenderTarget> createMediaRenderTarget(const Options& options, std::string* error) {
    if (options.width <= 0 || options.height <= 0 || options.width > 8192 || options.height > 8192) {
        if (error) *error = "bad --size";
        return nullptr;
    }
    ScreenshotPlan plan(options);
    if (options.headless) {
        if (!plan.wantsAny()) return std::make_unique<BlankTarget>();
        auto t = std::make_unique<OffscreenTarget>(options);
        if (!t->prepare(error)) return nullptr;
        return t;
    }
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
