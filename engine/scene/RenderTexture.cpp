/*
 * Draws nodes into a software surface and shows the result as a sprite. begin() and visitNode()
 * draw into the surface, and end() hands its pixels to the texture that the base class draws. That
 * texture exists from creation on, but lags behind the surface until end() runs.
 */
#include "engine/scene/RenderTexture.h"

#include <cstring>

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
    auto* rt = new RenderTexture();
    if (!rt->init()) {
        delete rt;
        return nullptr;
    }
    rt->_surface = std::make_unique<SoftwareBackend>(width, height);
    // Read back as masks: the alpha its blends give is what it holds.
    rt->_surface->setOpaque(false);
    rt->_surface->setClearColor(Color4B::TRANSPARENT);
    // begin() starts a new frame, and a clear there would wipe what earlier passes drew.
    rt->_surface->setClearOnBeginFrame(false);
    rt->_surface->clear();
    rt->_renderer = std::make_unique<Renderer>();
    // The renderer gets a bare pointer; _surface is declared before _renderer, so it is destroyed
    // after it.
    rt->_renderer->setBackend(rt->_surface.get());
    rt->end();
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::begin() {
    _drawing = true;
    _renderer->beginFrame();
}

void RenderTexture::beginWithClear(const Color4B& color) {
    _surface->clear(color);
    begin();
}

void RenderTexture::clear(const Color4B& color) {
    _surface->clear(color);
    // Outside a pass no end() need follow, so the texture is refreshed at once.
    if (!_drawing) end();
}

void RenderTexture::visitNode(Node* node) {
    if (!node || !_drawing) return;
    node->visit(_renderer.get(), AffineTransform::identity());
}

void RenderTexture::end() {
    if (_drawing) _renderer->endFrame();
    _drawing = false;
    int w = _surface->getWidth(), h = _surface->getHeight();
    std::vector<std::uint8_t> px = _surface->getPixels();
    if (_texture) {
        _texture->updatePixels(w, h, std::move(px), true);
    } else {
        setTexture(Texture2D::createWithPixels(w, h, std::move(px), true));
    }
    setTextureRect(Rect(0, 0, float(w), float(h)));
}

std::vector<std::uint8_t> RenderTexture::readPixels() const {
    int w = _surface->getWidth(), h = _surface->getHeight();
    const std::vector<std::uint8_t>& src = _surface->getPixels();
    std::vector<std::uint8_t> out(src.size());
    std::size_t row = std::size_t(w) * 4;
    // Rows are copied in reverse: with h = 4, output row 0 comes from source row 3.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[std::size_t(y) * row], &src[std::size_t(h - 1 - y) * row], row);
    return out;
}

} // namespace engine
