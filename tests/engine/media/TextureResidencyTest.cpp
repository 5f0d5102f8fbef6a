// What textures hold over time: decoded pixels given up once another copy serves (and decoded again
// from the file when asked for), idle pictures letting their copies go, pictures asked for ahead
// kept for the screen that asked, and the process's counts of it all.
#include <gtest/gtest.h>

#include <algorithm>

#include "MediaFixtures.h"
#include "engine/media/TextureArchive.h"
#include "engine/media/TextureCache.h"
#include "engine/media/TextureDecodeQueue.h"
#include "engine/media/TextureMemory.h"

using namespace engine;

namespace {

struct Residency : media_fixtures::CacheInTempDir {
    void TearDown() override {
        TextureDecodeQueue::destroyInstance();
        CacheInTempDir::TearDown();
    }
    // A picture file of the given size with rows and columns of their own colours.
    Image picture(const std::string& name, int w, int h) {
        Image img = media_fixtures::makeImage(w, h, [](int x, int y) {
            return Color4B(std::uint8_t(x * 9), std::uint8_t(y * 3), std::uint8_t(x ^ y),
                           std::uint8_t(60 + y));
        });
        EXPECT_TRUE(writePng(dir.file(name), w, h, img.pixels.data()));
        return img;
    }
    static void frames(std::uint64_t n, std::initializer_list<Texture2D*> drawn = {}) {
        for (std::uint64_t i = 0; i < n; ++i) {
            Texture2D::advanceFrameClock();
            for (Texture2D* t : drawn)
                t->markDrawn();
        }
    }
};

// A stand-in for a GPU backend's copy: its release hook is what the cache calls.
int gBackendReleases = 0;
void releaseStandIn(Texture2D* t) {
    ++gBackendReleases;
    t->backendHandle = nullptr;
    t->releaseBackendHandle = nullptr;
}
void giveBackendCopy(Texture2D* t) {
    static int copy = 0;
    t->backendHandle = &copy;
    t->releaseBackendHandle = &releaseStandIn;
}

} // namespace

TEST_F(Residency, ReleasedPixelsComeBackFromTheFileAndTheCountsFollow) {
    const std::size_t base = TextureMemory::decodedBytes();
    picture("plain.png", 12, 7);
    const std::vector<std::uint8_t> png = media_fixtures::readBytes(dir.file("plain.png"));
    media_fixtures::writeBytes(dir.file("packed.sst"), encodeTextureArchive(png.data(), png.size(), kKey));
    TextureCache* cache = TextureCache::getInstance();
    for (const char* name : {"plain.png", "packed.sst"}) {
        SCOPED_TRACE(name);
        Texture2D* t = cache->addImage(name);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->canReload());
        EXPECT_EQ(TextureMemory::decodedBytes(), base) << "nothing decoded before the pixels are read";
        const std::vector<std::uint8_t> first = t->getPixels();
        EXPECT_EQ(TextureMemory::decodedBytes(), base + 12 * 7 * 4);
        EXPECT_TRUE(t->releasePixels());
        EXPECT_FALSE(t->isDecoded());
        EXPECT_EQ(TextureMemory::decodedBytes(), base);
        EXPECT_EQ(t->getPixels(), first) << "decoded again from the file, the same bytes";
        EXPECT_EQ(TextureMemory::decodedBytes(), base + 12 * 7 * 4);
        cache->removeTexture(t);
        EXPECT_EQ(TextureMemory::decodedBytes(), base) << "a texture that goes takes its count along";
    }
    // Pixels no file gives back are kept, and so are those of a texture drawn anew by its owner.
    Texture2D* made = Texture2D::newWithPixels(2, 2, std::vector<std::uint8_t>(16, 200), true);
    EXPECT_FALSE(made->releasePixels());
    EXPECT_TRUE(made->isDecoded());
    Texture2D* redrawn = cache->addImage("plain.png");
    redrawn->updatePixels(2, 2, std::vector<std::uint8_t>(16, 9), true);
    EXPECT_FALSE(redrawn->releasePixels());
    EXPECT_EQ(redrawn->getPixels(), std::vector<std::uint8_t>(16, 9));
    made->release();
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// Each texture's story over the frames, and what the cache lets go of once a frame.
TEST_F(Residency, IdlePicturesLetTheirCopiesGoAndPicturesAskedForWaitForTheirScreen) {
    TextureDecodeQueue::getInstance()->setWorkerCount(0);
    TextureCache* cache = TextureCache::getInstance();
    for (const char* name : {"steady.png", "once.png", "ahead.png", "banner.png", "never.png"})
        picture(name, 4, 4);
    Texture2D* steady = cache->addImage("steady.png"); // drawn every frame
    Texture2D* once = cache->addImage("once.png");     // drawn, then not any more
    Texture2D* banner = cache->addImage("banner.png"); // drawn, asked for the next screen meanwhile
    Texture2D* label = cache->addImage(media_fixtures::solid(4, 4, Color4B::WHITE), "#label");
    for (Texture2D* t : {steady, once, banner, label}) {
        t->retain(); // their nodes
        t->getPixels();
        giveBackendCopy(t);
    }
    frames(3, {steady, once, banner, label});
    Texture2D* ahead = cache->prefetchImage("ahead.png"); // asked for, drawn later
    Texture2D* never = cache->prefetchImage("never.png"); // asked for, never drawn
    cache->prefetchTexture(banner);
    TextureDecodeQueue::getInstance()->waitUntilDecoded();
    while (TextureDecodeQueue::getInstance()->frontDecoded())
        TextureDecodeQueue::getInstance()->popDecoded();
    gBackendReleases = 0;
    auto held = [](Texture2D* t) { return t->isDecoded() || t->backendHandle != nullptr; };

    // Long past the idle time: the steady one stays, the one drawn once lets go, the one asked for
    // waits, and so does the banner, whose draws went on past the asking.
    frames(2, {steady, banner});
    frames(3 * TextureCache::kIdleFrames, {steady});
    cache->releaseIdleTextures();
    EXPECT_TRUE(held(steady));
    EXPECT_FALSE(held(once));
    EXPECT_EQ(gBackendReleases, 1) << "the backend's copy went with the decoded one";
    EXPECT_TRUE(held(ahead));
    EXPECT_TRUE(held(banner));
    EXPECT_TRUE(label->isDecoded() && label->backendHandle) << "no file gives a label back";
    EXPECT_EQ(cache->textureForKey("once.png"), once) << "it stays loaded";
    EXPECT_EQ(once->getPixels().size(), 64u);

    // The screens that asked draw theirs; idle again, they let go too.
    frames(3, {steady, ahead, banner});
    cache->releaseIdleTextures();
    EXPECT_TRUE(held(ahead) && held(banner));
    frames(TextureCache::kIdleFrames + 1, {steady});
    cache->releaseIdleTextures();
    EXPECT_FALSE(held(ahead));
    EXPECT_FALSE(held(banner));
    EXPECT_TRUE(held(never)) << "still waiting";
    frames(TextureCache::kWantedFrames, {steady});
    cache->releaseIdleTextures();
    EXPECT_FALSE(held(never)) << "nobody came for it";
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("never.png"), nullptr) << "and the cache no longer keeps it";
    EXPECT_EQ(cache->textureForKey("ahead.png"), nullptr);
    for (Texture2D* t : {steady, once, banner, label}) {
        if (t->backendHandle) t->releaseBackendHandle(t);
        t->release();
    }
}

// A texture whose whole picture a GPU backend holds is not decoded again by a request ahead.
TEST_F(Residency, WhatABackendHoldsIsNotDecodedAgainAhead) {
    picture("held.png", 4, 4);
    TextureDecodeQueue* queue = TextureDecodeQueue::getInstance();
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* t = cache->addImage("held.png");
    t->getPixels();
    t->backendHoldsAll = true;
    ASSERT_TRUE(t->releasePixels());
    cache->prefetchTexture(t);
    queue->waitUntilDecoded();
    EXPECT_EQ(queue->frontDecoded(), t);
    queue->popDecoded();
    EXPECT_FALSE(t->isDecoded());
    t->backendHoldsAll = false;
}

// A picture loaded ahead for a screen built later stays loaded (still encoded) through the layer
// clean-ups in between, until the screen holds it; then it is the screen's to keep.
TEST_F(Residency, APreloadedPictureWaitsEncodedForTheScreenThatHoldsIt) {
    picture("later.png", 4, 4);
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* later = cache->preloadImage("later.png");
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->isDecoded());
    EXPECT_EQ(cache->preloadImage("later.png"), later);
    cache->removeUnusedTextures();
    cache->releaseIdleTextures();
    EXPECT_EQ(cache->textureForKey("later.png"), later) << "kept through the clean-ups";
    EXPECT_FALSE(later->isDecoded()) << "not decoded for it";
    EXPECT_EQ(cache->addImage("later.png"), later) << "the screen finds it, no file read again";
    later->retain(); // the screen's node
    cache->releaseIdleTextures();
    later->release();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("later.png"), nullptr) << "once the screen let go, nothing keeps it";
}
