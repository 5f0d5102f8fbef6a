#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// Draws batches into an off-screen RGBA8 surface of any size: a textured-triangle rasteriser
// with GL blend factors, scissor and bilinear or nearest sampling. Headless screenshots and
// pixel tests use it; render textures draw through it.
class SoftwareBackend : public RenderBackend {
public:
    // Draws on the calling thread until setThreadCount says otherwise.
    SoftwareBackend(int width, int height);

    // Resizes and clears the surface.
    void resize(int width, int height);
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }

    // The colour each frame starts from (opaque black by default).
    void setClearColor(const Color4B& color) { _clearColor = color; }
    // An opaque surface stands for a window's framebuffer, which has no alpha: it is cleared with
    // alpha 255, drawing never changes its alpha, and blend factors that read the destination's
    // alpha read 1. The default; a render texture turns it off and keeps the alpha its blends
    // give, as a GL target with alpha does.
    void setOpaque(bool on);
    bool isOpaque() const { return _opaque; }
    // Whether beginFrame clears the surface (render textures keep what they drew).
    void setClearOnBeginFrame(bool on) { _clearOnBegin = on; }
    void clear();
    void clear(const Color4B& color);

    // Pixels, RGBA8, top row first; valid until the next resize.
    const std::vector<std::uint8_t>& getPixels() const { return _pixels; }
    // One pixel, x from the left, y from the top; transparent black outside.
    Color4B pixelAt(int x, int y) const;
    // The pixel under a design point (y up).
    Color4B pixelAtDesignPoint(const Point& designPoint) const;
    // Writes the surface as a PNG file.
    bool savePng(const std::string& path) const;

    // The design-to-pixel map in use.
    AffineTransform getViewTransform() const;

    void beginFrame() override;
    void drawBatch(const DrawBatch& batch) override;

    // Worker threads for large batches: the surface is split into bands drawn side by side and
    // joined before drawBatch returns, so results do not depend on the count. 1 (the default)
    // draws inline. Bands pay only for large fills on idle cores: the 3000-sprite scene draws in
    // half the time with four, the battle's frame in twice the time.
    void setThreadCount(unsigned count) { _threads = count == 0 ? 1 : count; }
    unsigned getThreadCount() const { return _threads; }

    // Batches drawn since the last beginFrame.
    std::size_t getBatchesDrawn() const { return _batches; }

private:
    struct ClipBox {
        int x0, y0, x1, y1; // pixels, x1/y1 exclusive
    };
    void drawBand(const DrawBatch& batch, const AffineTransform& view, const Texture2D* tex,
                  const ClipBox& box);
    // Draws one triangle inside box and widens touched (pixels, as box) by the rows and columns it
    // may have written.
    void rasterise(const Vertex& a, const Vertex& b, const Vertex& c, const Point& pa, const Point& pb,
                   const Point& pc, const Texture2D* tex, const BlendFunc& blend, const ClipBox& box,
                   ClipBox& touched);
    // Sets the alpha of the pixels in box back to 255.
    void restoreOpaqueAlpha(const ClipBox& box);

    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
    Color4B _clearColor = Color4B::BLACK;
    bool _clearOnBegin = true;
    bool _opaque = true;
    unsigned _threads = 1;
    std::size_t _batches = 0;
};

} // namespace engine
