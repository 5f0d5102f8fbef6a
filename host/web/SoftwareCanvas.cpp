#include <memory>

#include "engine/base/Log.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/runtime/Director.h"
#include "host/overlay/AdOverlay.h"
#include "host/overlay/ScreenEffectsBackend.h"
#include "host/web/WebInput.h"
#include "host/web/WebPage.h"
#include "host/web/WebSurface.h"

namespace host {

namespace {

// The rasteriser's cost grows with the pixels: past this a dense screen is drawn at a lower
// density and the browser scales the picture up.
constexpr int kMaxSoftwarePixels = 500000;

// Draws with the software rasteriser and hands each frame's pixels to the page.
class SoftwareCanvas : public Surface {
public:
    explicit SoftwareCanvas(const HostScreen& screen)
        : _surface(1, 1), _effects(&_surface, &screen, nullptr) {}

    engine::RenderBackend* backend() override { return &_effects; }

    bool beginFrame() override {
        int width = 0, height = 0;
        swingshot_page_canvas_size(kMaxSoftwarePixels, &width, &height);
        if (width > 0 && height > 0 && (width != _surface.getWidth() || height != _surface.getHeight())) {
            _surface.resize(width, height);
            engine::Director::getInstance()->setFrameSize(width, height);
        }
        followDesignSize(&_effects);
        web_input::sync();
        return true;
    }

    void endFrame(std::uint64_t) override {
        const std::uint64_t drawn = engine::Director::getInstance()->getTotalFrames();
        // Nothing was drawn (the game is in the background): the picture on the page stays.
        if (drawn == _presented) return;
        _presented = drawn;
        swingshot_page_present(_surface.getPixels().data(), _surface.getWidth(), _surface.getHeight());
    }

private:
    engine::SoftwareBackend _surface;
    ScreenEffectsBackend _effects;
    std::uint64_t _presented = 0;
};

} // namespace

std::unique_ptr<Surface> createSoftwareCanvasSurface(const HostScreen& screen) {
    return std::make_unique<SoftwareCanvas>(screen);
}

std::unique_ptr<Surface> createWebSurface(const std::string& renderer, bool keepPictures,
                                          const HostScreen& screen, std::string* name) {
    if (renderer != "software") {
        if (std::unique_ptr<Surface> gl = createWebGlSurface(keepPictures, screen)) {
            *name = "webgl";
            return gl;
        }
        engine::log::warn("webgl", "this browser gives no WebGL context; drawing in software");
    }
    *name = "software";
    return createSoftwareCanvasSurface(screen);
}

} // namespace host
