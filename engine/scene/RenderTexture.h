#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Draws subtrees off screen through the software path, one point per pixel, and reads the
// pixels back. Between begin() and end(), visitNode(node) draws a node with its own position
// measured from the target's lower-left corner. After end() the result is also this node's
// texture, drawn like a sprite.
class RenderTexture : public Sprite {
public:
    // A target of width x height pixels, cleared to transparent black. Null for a zero or
    // absurd size.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    // Starts drawing, keeping what was drawn before.
    void begin();
    // Starts drawing on a surface cleared to the colour.
    void beginWithClear(const Color4B& color);
    void visitNode(Node* node);
    // Finishes drawing and updates the texture.
    void end();
    void clear(const Color4B& color);

    // RGBA8 pixels, bottom row first (the usual read-back order), width x height x 4 bytes.
    std::vector<std::uint8_t> readPixels() const;
    int getPixelsWide() const { return _surface->getWidth(); }
    int getPixelsHigh() const { return _surface->getHeight(); }
    // Writes the pixels as a PNG file.
    bool saveToFile(const std::string& path) const { return _surface->savePng(path); }

private:
    RenderTexture() = default;
    std::unique_ptr<SoftwareBackend> _surface;
    std::unique_ptr<Renderer> _renderer;
    bool _drawing = false;
};

} // namespace engine
