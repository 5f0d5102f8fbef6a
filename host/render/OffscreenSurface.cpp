/*
 * Draws a headless run into memory and saves pictures straight from there. Drawing passes through
 * the effects backend into the software surface, which keeps its pixels between calls, so finish
 * can still save the last frame without a read-back.
 */
#include "host/render/OffscreenSurface.h"

#include "host/overlay/ScreenShake.h"

namespace host {

OffscreenSurface::OffscreenSurface(const SurfaceOptions& options, const HostScreen& screen)
    : _surface(options.width, options.height),
      _effects(&_surface, &screen, options.asWindow ? &ScreenShake::shared() : nullptr),
      _shots(options.pictures) {}

bool OffscreenSurface::beginFrame() {
    followDesignSize(&_effects);
    return true;
}

void OffscreenSurface::endFrame(std::uint64_t frame) {
    if (!_shots.dueAt(frame)) return;
    std::string path = _shots.framePath(frame);
    if (!_surface.savePng(path)) _shots.noteFailure(path);
}

bool OffscreenSurface::finish(std::string* error) {
    if (_shots.wantsFinal() && !_surface.savePng(_shots.finalPath())) _shots.noteFailure(_shots.finalPath());
    return _shots.finish(error);
}

} // namespace host
