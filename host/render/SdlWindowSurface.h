#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/Surface.h"
#include "host/overlay/ScreenEffectsBackend.h"
#include "host/render/ScreenshotPlan.h"
#include "host/render/WindowInput.h"

struct SDL_Window;

namespace engine {
class SdlWindowBackend;
} // namespace engine

namespace host {

// A resizable window drawn through SDL's renderer (the window's fallback without GL), letter-boxed
// show-all and paced in real time, with the input of WindowInput, the advertisement overlay and the
// vibration shake.
class SdlWindowSurface : public Surface {
public:
    // screen: the run's, drawn over the game and covering its input (kept, not owned).
    SdlWindowSurface(const SurfaceOptions& options, const HostScreen& screen);
    ~SdlWindowSurface() override;
    bool isValid() const;
    bool prepare(std::string* error) { return _pictures.prepare(error); }

    engine::RenderBackend* backend() override { return _effects.get(); }
    bool pacesFrames() const override { return true; }
    bool beginFrame() override;
    void endFrame(std::uint64_t frame) override;
    bool finish(std::string* error) override { return _pictures.finish(error); }

private:
    const HostScreen* _screen;
    SDL_Window* _window = nullptr;
    std::unique_ptr<engine::SdlWindowBackend> _backend;
    std::unique_ptr<ScreenEffectsBackend> _effects;
    WindowInput _input;
    WindowPictures _pictures;
    std::uint64_t _drawnFrames = 0;
};

// Takes the window's events for the frame (the input goes to the director's queues); false on a
// request to quit. Both windows do this before each frame.
bool takeWindowEvents(WindowInput& input);

} // namespace host
