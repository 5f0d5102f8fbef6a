// The director hands textures decoded ahead to the backend between frames, within its budget.
#include <gtest/gtest.h>

#include <vector>

#include "engine/media/Texture2D.h"
#include "engine/media/TextureDecodeQueue.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Spends a whole frame's budget on the first call for each texture (a big upload left half done)
// and finishes on the next.
class UploadingBackend : public RenderBackend {
public:
    void drawBatch(const DrawBatch&) override {}
    bool prepareTexture(Texture2D* texture, std::size_t& budgetBytes) override {
        calls.push_back(texture);
        const bool first = std::count(calls.begin(), calls.end(), texture) == 1;
        if (first) budgetBytes = 0;
        return !first;
    }
    std::vector<Texture2D*> calls;
};

Texture2D* decodedTexture() {
    return Texture2D::newWithPixels(2, 2, std::vector<std::uint8_t>(16, 255), true);
}

} // namespace

TEST(TexturesAhead, EachDecodedTextureIsPreparedBetweenFramesUntilReady) {
    testing_support::Harness h;
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    UploadingBackend backend;
    director->setRenderBackend(&backend);
    TextureDecodeQueue* queue = TextureDecodeQueue::getInstance();
    Texture2D* a = decodedTexture();
    Texture2D* b = decodedTexture();
    queue->enqueue(a);
    queue->enqueue(b);

    director->mainLoop();
    EXPECT_EQ(backend.calls, (std::vector<Texture2D*>{a})) << "the budget went on a's first band";
    director->mainLoop();
    EXPECT_EQ(backend.calls, (std::vector<Texture2D*>{a, a, b}));
    director->mainLoop();
    EXPECT_EQ(backend.calls, (std::vector<Texture2D*>{a, a, b, b}));
    EXPECT_EQ(queue->pendingCount(), 0u);

    // In the background no frame is drawn and nothing is prepared.
    queue->enqueue(a);
    director->stopAnimation();
    director->mainLoop();
    EXPECT_EQ(backend.calls.size(), 4u);
    director->startAnimation();
    director->mainLoop();
    EXPECT_EQ(backend.calls.size(), 5u);

    director->setRenderBackend(nullptr);
    TextureDecodeQueue::destroyInstance();
    a->release();
    b->release();
}

TEST(TexturesAhead, WithoutThreadsOneWaitingTextureIsDecodedAFrame) {
    testing_support::Harness h;
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    TextureDecodeQueue* queue = TextureDecodeQueue::getInstance();
    queue->setWorkerCount(0);
    auto deferred = [] {
        return Texture2D::newDeferred(2, 2, [](Image& image) {
            image.width = image.height = 2;
            image.pixels.assign(16, 200);
            return true;
        });
    };
    Texture2D* a = deferred();
    Texture2D* b = deferred();
    queue->enqueue(a);
    queue->enqueue(b);
    EXPECT_FALSE(a->isDecoded()) << "nothing decodes at the call";
    director->mainLoop();
    EXPECT_TRUE(a->isDecoded());
    EXPECT_FALSE(b->isDecoded());
    director->mainLoop();
    EXPECT_TRUE(b->isDecoded());
    EXPECT_EQ(queue->pendingCount(), 0u);
    TextureDecodeQueue::destroyInstance();
    a->release();
    b->release();
}
