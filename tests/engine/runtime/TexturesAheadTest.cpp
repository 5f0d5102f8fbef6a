// The director hands textures decoded ahead to the backend between frames, within its budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/media/Texture2D.h"
#include "engine/media/TextureDecodeQueue.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace engine;

namespace {

constexpr std::size_t kMiB = 1u << 20;

// Uploads three megabytes of every texture, as much of it as each call's budget allows.
class UploadingBackend : public RenderBackend {
public:
    void drawBatch(const DrawBatch&) override {}
    // The budget is passed by reference and reduced by what was taken, so the caller can see what
    // is left. The result turns true on the call that completes the three megabytes.
    bool prepareTexture(Texture2D* texture, std::size_t& budgetBytes) override {
        // A texture not seen before starts at zero. The take is capped by what remains, so done
        // stops at 3 MiB and the unsigned subtraction cannot wrap.
        std::size_t& done = uploaded[texture];
        const std::size_t take = std::min(budgetBytes, 3 * kMiB - done);
        calls.push_back({texture, take});
        done += take;
        budgetBytes -= take;
        return done == 3 * kMiB;
    }
    struct Call {
        Texture2D* texture;
        std::size_t bytes;
        bool operator==(const Call& o) const { return texture == o.texture && bytes == o.bytes; }
    };
    std::vector<Call> calls;
    std::map<Texture2D*, std::size_t> uploaded;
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

    using Call = UploadingBackend::Call;
    // Texture a takes three bands before b gets its first: 3 + 1 uses up the frame's four
    // megabytes and leaves b pending with two to go.
    director->mainLoop();
    EXPECT_EQ(backend.calls, (std::vector<Call>{{a, kMiB}, {a, kMiB}, {a, kMiB}, {b, kMiB}}))
        << "four megabytes a frame, in bands of one";
    EXPECT_EQ(queue->pendingCount(), 1u);
    director->mainLoop();
    EXPECT_EQ(backend.calls.size(), 6u);
    EXPECT_EQ(backend.calls[5], (Call{b, kMiB}));
    EXPECT_EQ(queue->pendingCount(), 0u);

    // In the background no frame is drawn and nothing is prepared.
    backend.uploaded.clear();
    // Clearing the byte counts makes a start over, while calls keeps growing: it stays at 6 with
    // the animation stopped, then gains a's three new bands, 9 in all.
    queue->enqueue(a);
    director->stopAnimation();
    director->mainLoop();
    EXPECT_EQ(backend.calls.size(), 6u);
    director->startAnimation();
    director->mainLoop();
    EXPECT_EQ(backend.calls.size(), 9u);

    // The backend is a local, so the director must drop its pointer before the test returns.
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
    // Set before the first enqueue, so that no worker takes a texture and the decoding falls to
    // mainLoop.
    queue->setWorkerCount(0);
    auto deferred = [] {
        // The lambda runs when the texture is decoded, not here; 16 bytes are 2 x 2 pixels of
        // four.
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
    // Decoding follows the order of the enqueue calls: a is ready after one frame, b after two.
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
