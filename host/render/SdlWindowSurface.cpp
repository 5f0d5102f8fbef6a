/*
 * Shows the game in an SDL window. beginFrame updates the design size and takes the input, the
 * frame is drawn through the effects backend into the window backend, and endFrame reads any
 * pictures back before presenting. The constructor may stop early, so isValid must be checked
 * before the surface is used.
 */
#include "host/render/SdlWindowSurface.h"

#include <SDL.h>

#include "engine/render/SdlWindowBackend.h"
#include "engine/runtime/Director.h"
#include "host/overlay/ScreenShake.h"
#include "host/render/WindowSize.h"

namespace host {

bool takeWindowEvents(WindowInput& input) {
    input.sync();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!input.handle(e)) return false;
    }
    return true;
}

SdlWindowSurface::SdlWindowSurface(const SurfaceOptions& options, const HostScreen& screen)
    : _screen(&screen), _input(&screen),
      _pictures(options.pictures, [this](int& w, int& h, std::vector<std::uint8_t>& px) {
          // Runs only when a frame is read back, so it may refer to the backend that the
          // constructor body creates later.
          return _backend->readPixels(w, h, px);
      }) {
    int width = 0, height = 0;
    openingWindowSize(options, &width, &height);
    _window = SDL_CreateWindow("Swingshot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    if (!_window) return;
    settleWindow(_window, width, height);
    _backend = std::make_unique<engine::SdlWindowBackend>(_window, true);
    // Present after a possible screenshot read-back.
    _backend->setPresentOnEndFrame(false);
    _effects = std::make_unique<ScreenEffectsBackend>(_backend.get(), _screen, &ScreenShake::shared());
}

// Each layer uses the one below it, so the window must outlive both backends; leaving them to
// member destruction would free them after it.
SdlWindowSurface::~SdlWindowSurface() {
    _effects.reset();
    _backend.reset();
    if (_window) SDL_DestroyWindow(_window);
}

bool SdlWindowSurface::isValid() const {
    return _window && _backend && _backend->isValid();
}

bool SdlWindowSurface::beginFrame() {
    followDesignSize(_effects.get());
    return takeWindowEvents(_input);
}

void SdlWindowSurface::endFrame(std::uint64_t frame) {
    // In the background the director draws nothing: presenting an undrawn buffer would show
    // garbage, and the picture already on screen is the right one.
    const std::uint64_t drawn = engine::Director::getInstance()->getTotalFrames();
    // Skipping here also keeps the last picture's pixels from being replaced by an undrawn buffer.
    if (drawn == _drawnFrames) return;
    _drawnFrames = drawn;
    _pictures.drawn(frame);
    _backend->present();
}

} // namespace host
