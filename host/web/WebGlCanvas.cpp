#include <emscripten/html5.h>

#include <cstdio>
#include <memory>

#include "engine/base/Log.h"
#include "engine/render/GlesBackend.h"
#include "engine/runtime/Director.h"
#include "host/overlay/AdOverlay.h"
#include "host/overlay/ScreenEffectsBackend.h"
#include "host/web/WebInput.h"
#include "host/web/WebPage.h"
#include "host/web/WebSurface.h"

namespace host {

namespace {

constexpr const char* kCanvas = "#canvas";

// Draws with WebGL 1 through the GL ES 2 backend at the screen's full density; the browser shows
// the drawing buffer after each frame. A lost context (the browser took the GPU back) is rebuilt
// when it is restored: the backend forgets the old names and uploads every texture again.
class WebGlCanvas : public Surface {
public:
    ~WebGlCanvas() override {
        if (_context > 0) emscripten_webgl_destroy_context(_context);
    }

    // Makes the context and starts the backend; false when the browser has no WebGL.
    bool open(bool keepPictures, const HostScreen& screen) {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 1;
        attributes.minorVersion = 0;
        attributes.alpha = EM_FALSE;
        attributes.depth = EM_FALSE;
        attributes.stencil = EM_FALSE;
        attributes.antialias = EM_FALSE;
        attributes.premultipliedAlpha = EM_TRUE;
        // Pictures of the canvas read after the frame (a run stopped for a screenshot) need it.
        attributes.preserveDrawingBuffer = keepPictures ? EM_TRUE : EM_FALSE;
        _context = emscripten_webgl_create_context(kCanvas, &attributes);
        if (_context <= 0) return false;
        emscripten_webgl_make_context_current(_context);
        _backend = std::make_unique<engine::GlesBackend>();
        if (!_backend->initContext()) return false;
        _effects = std::make_unique<ScreenEffectsBackend>(_backend.get(), &screen, nullptr);
        emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, &WebGlCanvas::onLost);
        emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, &WebGlCanvas::onRestored);
        return true;
    }

    engine::RenderBackend* backend() override { return _effects.get(); }

    bool beginFrame() override {
        int width = 0, height = 0;
        swingshot_page_canvas_size(0, &width, &height);
        if (width > 0 && height > 0 && (width != _width || height != _height)) {
            _width = width;
            _height = height;
            _backend->setSurfaceSize(width, height);
            engine::Director::getInstance()->setFrameSize(width, height);
        }
        followDesignSize(_effects.get());
        web_input::sync();
        return true;
    }

private:
    static EM_BOOL onLost(int, const void*, void* self) {
        engine::log::warn("webgl", "the browser took the drawing context; waiting for it to come back");
        static_cast<WebGlCanvas*>(self)->_backend->forgetContext();
        // Taken: the browser may restore it.
        return EM_TRUE;
    }

    static EM_BOOL onRestored(int, const void*, void* self) {
        auto* canvas = static_cast<WebGlCanvas*>(self);
        emscripten_webgl_make_context_current(canvas->_context);
        if (canvas->_backend->initContext()) std::printf("swingshot: drawing context restored\n");
        std::fflush(stdout);
        return EM_TRUE;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
    std::unique_ptr<engine::GlesBackend> _backend;
    std::unique_ptr<ScreenEffectsBackend> _effects;
    int _width = 0;
    int _height = 0;
};

} // namespace

std::unique_ptr<Surface> createWebGlSurface(bool keepPictures, const HostScreen& screen) {
    auto canvas = std::make_unique<WebGlCanvas>();
    if (!canvas->open(keepPictures, screen)) return nullptr;
    return canvas;
}

} // namespace host
