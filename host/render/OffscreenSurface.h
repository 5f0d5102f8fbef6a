#pragma once

#include <cstdint>
#include <string>

#include "engine/render/SoftwareBackend.h"
#include "host/Surface.h"
#include "host/overlay/ScreenEffectsBackend.h"
#include "host/render/ScreenshotPlan.h"

namespace host {

// A headless run's picture at --size, drawn with the software rasteriser for screenshots. The
// advertisement overlay is drawn into it, so screenshots show why the game waits.
class OffscreenSurface : public Surface {
public:
    // screen: the run's, drawn over the game (kept, not owned).
    OffscreenSurface(const SurfaceOptions& options, const HostScreen& screen);
    bool prepare(std::string* error) { return _shots.prepare(error); }

    engine::RenderBackend* backend() override { return &_effects; }
    bool beginFrame() override;
    void endFrame(std::uint64_t frame) override;
    bool finish(std::string* error) override;

private:
    engine::SoftwareBackend _surface;
    ScreenEffectsBackend _effects;
    ScreenshotPlan _shots;
};

} // namespace host
