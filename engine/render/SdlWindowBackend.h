#pragma once

#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Vertex;

namespace engine {

// Draws batches with an SDL_Renderer (SDL_RenderGeometry), accelerated where the machine has
// it. Letter-boxes the design area into the window's output size. The window is not owned.
class SdlWindowBackend : public RenderBackend {
public:
    // Creates a renderer for the window; isValid() tells whether it worked.
    explicit SdlWindowBackend(SDL_Window* window, bool vsync = true);
    ~SdlWindowBackend() override;

    bool isValid() const { return _renderer != nullptr; }

    void beginFrame() override;
    void drawBatch(const DrawBatch& batch) override;
    void endFrame() override;
    // Uploads a texture ahead of its first draw, whole, while any of the frame's budget is left.
    bool prepareTexture(Texture2D* texture, std::size_t& budgetBytes) override;

    // Reads the last drawn frame back as RGBA8, top row first (screenshots). Call before present.
    bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba);
    // Whether endFrame presents (off for a screenshot read between draw and present).
    void setPresentOnEndFrame(bool on) { _presentOnEnd = on; }
    void present();

private:
    SDL_Renderer* _renderer = nullptr;
    std::vector<SDL_Vertex> _scratch;
    std::vector<int> _indices;
    int _outW = 0;
    int _outH = 0;
    bool _presentOnEnd = true;
};

} // namespace engine
