// A texture queued for drawing must outlive its owner until the frame is flushed: a host
// task run late in the frame can close a popup whose sprites queued it.
#include <gtest/gtest.h>

#include "engine/media/Texture2D.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

struct SeenBackend : RenderBackend {
    void drawBatch(const DrawBatch& batch) override {
        if (batch.texture) widths.push_back(batch.texture->getPixelsWide());
    }
    std::vector<int> widths;
};

TEST(RendererPendingTexture, QueuedTextureSurvivesItsOwnerUntilTheFlush) {
    SeenBackend backend;
    Renderer renderer;
    renderer.setBackend(&backend);
    renderer.beginFrame();

    Texture2D* texture = Texture2D::newWithPixels(3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 255), true);
    Vertex quad[4];
    renderer.addQuad(texture, BlendFunc::ALPHA_PREMULTIPLIED, quad);
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    texture->release(); // the owner goes before the flush

    renderer.endFrame();
    ASSERT_EQ(backend.widths.size(), 1u);
    EXPECT_EQ(backend.widths[0], 3);
}

} // namespace
