#pragma once

// The window and off-screen render targets of the desktop host that draw through SDL's renderer or
// the software rasteriser: createRenderTarget (RenderTarget.h) falls back to them without GL.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SoftwareBackend.h"
#include "host/CommandLine.h"
#include "host/RenderTarget.h"
#include "host/overlay/ScreenEffectsBackend.h"
#include "host/render/WindowInput.h"

struct SDL_Window;

namespace engine {
class SdlWindowBackend;
} // namespace engine

namespace host {

// Screenshot bookkeeping shared by both targets: the final file and numbered frames.
class ScreenshotPlan {
public:
    explicit ScreenshotPlan(const Options& o);
    bool wantsAny() const { return !_final.empty() || _every > 0; }
    bool dueAt(std::uint64_t frame) const { return _every > 0 && frame % std::uint64_t(_every) == 0; }
    bool wantsFinal() const { return !_final.empty(); }
    const std::string& finalPath() const { return _final; }
    std::string framePath(std::uint64_t frame) const;
    // Makes the output folder; false with a reason when it cannot be made.
    bool prepare(std::string* error) const;
    // Remembers the first failure for finish().
    void noteFailure(const std::string& path);
    const std::string& failure() const { return _failure; }

private:
    std::string _final;
    int _every;
    std::string _dir;
    std::string _failure;
};

// Keeps the backend's design size in step with the director (the game sets it at start).
void syncDesignSize(engine::RenderBackend* backend);

// The window size to open: --size as given; otherwise the default, shrunk (keeping its shape) to
// fit a usable display area of maxW x maxH pixels when that is known (positive).
void fitWindowSize(int& width, int& height, bool sizeGiven, int maxW, int maxH);

// The headless off-screen surface at --size; frames are drawn with the software rasteriser.
// The advertisement overlay is drawn into it, so screenshots show why the game waits.
class OffscreenTarget : public RenderTarget {
public:
    explicit OffscreenTarget(const Options& o);
    bool prepare(std::string* error) { return _shots.prepare(error); }
    engine::RenderBackend* backend() override { return &_effects; }
    bool pumpEvents() override;
    void afterFrame(std::uint64_t frame) override;
    bool finish(std::string* error) override;
    engine::SoftwareBackend& surface() { return _surface; }

private:
    engine::SoftwareBackend _surface;
    ScreenEffectsBackend _effects;
    ScreenshotPlan _shots;
};

// A resizable window, letter-boxed show-all, paced by the run loop, with the input of
// WindowInput, the advertisement overlay and the vibration shake.
class WindowTarget : public RenderTarget {
public:
    explicit WindowTarget(const Options& o);
    ~WindowTarget() override;
    bool isValid() const;
    bool prepare(std::string* error) { return _shots.prepare(error); }

    engine::RenderBackend* backend() override;
    bool isWindow() const override { return true; }
    bool pumpEvents() override;
    void afterFrame(std::uint64_t frame) override;
    bool finish(std::string* error) override;

private:
    bool readBack(int& w, int& h, std::vector<std::uint8_t>& px);
    void save(const std::string& path);

    SDL_Window* _window = nullptr;
    std::unique_ptr<engine::SdlWindowBackend> _backend;
    std::unique_ptr<ScreenEffectsBackend> _effects;
    WindowInput _input;
    ScreenshotPlan _shots;
    std::uint64_t _drawnFrames = 0;
    bool _lastFrameSaved = false;
    int _lastW = 0, _lastH = 0;
    std::vector<std::uint8_t> _last;
};

// A draw-nothing target for headless runs that write no pictures.
class BlankTarget : public RenderTarget {};

// The target the options ask for: a window unless --headless; headless runs draw off screen
// only when a screenshot or a renderer is asked for. Null with a one-line reason when it cannot be made.
std::unique_ptr<RenderTarget> createMediaRenderTarget(const Options& options, std::string* error);

} // namespace host
