/*
 * Renders one node tree through two backends, software and GL, and measures how far the resulting
 * RGBA pictures are apart. Both draw paths go through drawTree, so only the backend differs
 * between them. The GL path needs a GpuSurface made first, which owns the context and the backend
 * that depends on it. When a comparison fails, both pictures can be written out as PNG files for
 * inspection.
 */
#include "GpuParity.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/media/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/scene/Node.h"
#include "host/render/GlContextEgl.h"

namespace gpu_parity {

Comparison compare(const Picture& a, const Picture& b, int channelTolerance) {
    Comparison c;
    // Pictures that cannot be matched pixel by pixel count as wholly different. Two empty ones
    // also get share 1.0, so a render that produced nothing cannot pass as equal.
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size() || a.rgba.empty()) {
        c.share = 1.0;
        c.differing = std::max(a.rgba.size(), b.rgba.size()) / 4;
        return c;
    }
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int worst = 0;
        for (int k = 0; k < 4; ++k)
            worst = std::max(worst, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
        c.worst = std::max(c.worst, worst);
        // Alpha counts like the colours, and the limit itself still passes: with a tolerance of
        // 24, a worst difference of 24 is accepted and 25 is counted.
        if (worst > channelTolerance) ++c.differing;
    }
    c.share = double(c.differing) / double(a.rgba.size() / 4);
    return c;
}

std::unique_ptr<GpuSurface> GpuSurface::create(int width, int height, std::string* why) {
    std::unique_ptr<GpuSurface> s(new GpuSurface());
    // The pbuffer is small: frames go to the backend's own framebuffer object.
    s->_context = host::EglContext::create(16, 16, why);
    if (!s->_context) return nullptr;
    s->_backend = std::make_unique<engine::GlesBackend>();
    // The framebuffer target is set only once initContext has succeeded, as the || stops at the
    // first failure.
    if (!s->_backend->initContext() || !s->_backend->setFramebufferTarget(width, height)) {
        if (why) *why = "the GL backend cannot start on " + s->_backend->contextName();
        return nullptr;
    }
    return s;
}

bool GpuSurface::recreateContext(std::string* why) {
    _context.reset();
    _context = host::EglContext::create(16, 16, why);
    if (!_context) return false;
    _backend->forgetContext();
    return _backend->initContext();
}

GpuSurface::~GpuSurface() {
    // The backend deletes its names while the context is still current.
    _backend.reset();
    _context.reset();
}

void drawTree(engine::Node* root, engine::RenderBackend& backend, const engine::Size& design) {
    engine::Renderer renderer;
    renderer.setDesignSize(design);
    renderer.setBackend(&backend);
    renderer.beginFrame();
    root->visit(&renderer, engine::AffineTransform::identity());
    renderer.endFrame();
}

Picture drawSoftware(engine::Node* root, const engine::Size& design, int width, int height) {
    engine::SoftwareBackend surface(width, height);
    drawTree(root, surface, design);
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba = surface.getPixels();
    return p;
}

Picture drawGl(engine::Node* root, const engine::Size& design, GpuSurface& gpu) {
    drawTree(root, gpu.backend(), design);
    Picture p;
    // The size comes from the backend, not the caller, so a wrong target size shows up in compare
    // as a mismatch.
    gpu.backend().readPixels(p.width, p.height, p.rgba);
    return p;
}

std::string failureDir() {
    return std::string(SWINGSHOT_BINARY_DIR) + "/Testing/Temporary/parity";
}

std::string writeFailureImages(const std::string& name, const Picture& software, const Picture& gl) {
    const std::string dir = failureDir();
    std::error_code ec;
    // The error_code overload reports a failure through ec instead of throwing.
    std::filesystem::create_directories(dir, ec);
    engine::writePng(dir + "/" + name + "_software.png", software.width, software.height,
                     software.rgba.data());
    engine::writePng(dir + "/" + name + "_gl.png", gl.width, gl.height, gl.rgba.data());
    if (software.rgba.size() == gl.rgba.size()) {
        std::vector<std::uint8_t> diff(software.rgba.size());
        for (std::size_t i = 0; i + 3 < diff.size(); i += 4) {
            int worst = 0;
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(int(software.rgba[i + k]) - int(gl.rgba[i + k])));
            // Dividing the sum of three channels by 12 leaves a quarter of their average: white
            // gives 765 / 12 = 63.
            const int grey = (software.rgba[i] + software.rgba[i + 1] + software.rgba[i + 2]) / 12;
            // A difference of 10 over black gives red 80, and from 32 on red is full. Alpha is
            // left out here, so a pixel that differs only in alpha stays grey.
            diff[i] = std::uint8_t(std::min(255, grey + worst * 8));
            diff[i + 1] = diff[i + 2] = std::uint8_t(grey);
            diff[i + 3] = 255;
        }
        engine::writePng(dir + "/" + name + "_diff.png", software.width, software.height, diff.data());
    }
    return dir;
}

} // namespace gpu_parity
