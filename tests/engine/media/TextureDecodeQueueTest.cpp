// Decoding ahead on worker threads: the same pixels as the lazy decode, each texture handed back
// once, and a prefetched texture kept for its screen until something takes it up.
#include <gtest/gtest.h>

#include <algorithm>

#include "MediaFixtures.h"
#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/media/TextureArchive.h"
#include "engine/media/TextureCache.h"
#include "engine/media/TextureDecodeQueue.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

const std::uint32_t* const kKey = media_fixtures::CacheInTempDir::kKey;

// Adds the decode queue to the base fixture, which supplies the directory, the key and the
// gathered log lines. The queue is destroyed before the base cleans up, because it can still hold
// references to textures and have workers busy on them.
struct DecodeAhead : media_fixtures::CacheInTempDir {
    void TearDown() override {
        TextureDecodeQueue::destroyInstance();
        CacheInTempDir::TearDown();
    }
    // Rows and columns of different colours and alphas, so a swapped or short row shows.
    std::vector<std::uint8_t> png(int w, int h) {
        // For the 37x29 picture below the largest values are 36 * 7 = 252, 28 * 5 = 140 and 40 +
        // 28 = 68, so nothing wraps and neighbouring columns and rows stay distinct.
        Image img = media_fixtures::makeImage(w, h, [](int x, int y) {
            return Color4B(std::uint8_t(x * 7), std::uint8_t(y * 5), std::uint8_t(x ^ y),
                           std::uint8_t(40 + y));
        });
        // Each call overwrites src.png and returns its bytes, so callers can store them under
        // other names. A fatal assertion is not possible in a function that returns a value.
        EXPECT_TRUE(writePng(dir.file("src.png"), img.width, img.height, img.pixels.data()));
        return media_fixtures::readBytes(dir.file("src.png"));
    }
    // The same file under two names: one decoded ahead, one the lazy way.
    void writeTwice(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // Two names give two separate textures; with one name the cache would hand back the same
        // texture and there would be nothing to compare.
        media_fixtures::writeBytes(dir.file("ahead_" + name), bytes);
        media_fixtures::writeBytes(dir.file("lazy_" + name), bytes);
    }
};

} // namespace

TEST_F(DecodeAhead, WorkersGiveTheLazyDecodesPixelsWithOrWithoutThreads) {
    const std::vector<std::uint8_t> bytes = png(37, 29);
    writeTwice("plain.png", bytes);
    writeTwice("packed.sst", encodeTextureArchive(bytes.data(), bytes.size(), kKey));
    writeTwice("damaged.png", media_fixtures::damagedPixels(bytes));
    // With 3 workers decoding may happen on other threads; with 0 the queue must still finish
    // everything by the time waitUntilDecoded returns.
    for (unsigned workers : {3u, 0u}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        TextureDecodeQueue* queue = TextureDecodeQueue::getInstance();
        queue->setWorkerCount(workers);
        TextureCache* cache = TextureCache::getInstance();
        std::vector<Texture2D*> ahead;
        for (const char* name : {"plain.png", "packed.sst", "damaged.png"})
            ahead.push_back(cache->prefetchImage(std::string("ahead_") + name));
        // Read at once on this thread while the workers may be on it: whoever is first decodes.
        ASSERT_NE(ahead[0], nullptr);
        // A copy, not a reference, so it can be compared with the pixels after the workers are
        // done and would show a second decode that changed them.
        const std::vector<std::uint8_t> early = ahead[0]->getPixels();
        queue->waitUntilDecoded();
        int i = 0;
        for (const char* name : {"plain.png", "packed.sst", "damaged.png"}) {
            Texture2D* a = ahead[std::size_t(i++)];
            ASSERT_NE(a, nullptr) << name;
            EXPECT_TRUE(a->isDecoded()) << name;
            Texture2D* lazy = cache->addImage(std::string("lazy_") + name);
            ASSERT_NE(lazy, nullptr) << name;
            // addImage alone must not decode; the getPixels call in the comparison below does it
            // on this thread.
            EXPECT_FALSE(lazy->isDecoded()) << name;
            EXPECT_EQ(a->getPixels(), lazy->getPixels()) << name;
        }
        EXPECT_EQ(early, ahead[0]->getPixels());
        // Equal pixels alone could mean the same half-decoded rows on both sides, so every byte is
        // also required to be zero.
        EXPECT_EQ(std::count_if(ahead[2]->getPixels().begin(), ahead[2]->getPixels().end(),
                                [](std::uint8_t b) { return b != 0; }),
                  0)
            << "a damaged picture stays clear";
        // The queue goes first, while the textures it may refer to still exist, and the next round
        // starts with a new one and its own worker count.
        TextureDecodeQueue::destroyInstance();
        TextureCache::destroyInstance();
        // Forgets what was already reported, so the second round logs its damaged file again; that
        // is why 2 lines are expected at the end, one for each worker count.
        log::resetOnce();
    }
    // Each damaged copy said so once, whichever thread found it.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("ahead_damaged.png") != std::string::npos; }),
        2);
}

TEST_F(DecodeAhead, EachTextureIsHandedBackOnceWhenDecoded) {
    media_fixtures::writeBytes(dir.file("a.png"), png(8, 8));
    media_fixtures::writeBytes(dir.file("b.png"), png(9, 9));
    TextureDecodeQueue* queue = TextureDecodeQueue::getInstance();
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* a = cache->addImage("a.png");
    Texture2D* b = cache->addImage("b.png");
    queue->enqueue(a);
    queue->enqueue(a);
    queue->enqueue(b);
    // The second request for a is absorbed while the first is outstanding, so three calls leave
    // two textures pending.
    EXPECT_EQ(queue->pendingCount(), 2u);
    queue->waitUntilDecoded();
    std::vector<Texture2D*> handed;
    // frontDecoded only looks: the texture stays at the front until popDecoded, and null means
    // none is left.
    while (Texture2D* t = queue->frontDecoded()) {
        EXPECT_TRUE(t->isDecoded());
        handed.push_back(t);
        queue->popDecoded();
    }
    // Workers may finish in either order, so both lists are sorted by address before they are
    // compared.
    std::sort(handed.begin(), handed.end());
    std::vector<Texture2D*> expected{a, b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(queue->pendingCount(), 0u);
    // One already decoded goes straight to the decoded list.
    queue->enqueue(a);
    // No wait is needed, as there is nothing left to decode. It also shows that a texture handed
    // back once may be queued again.
    EXPECT_EQ(queue->frontDecoded(), a);
    queue->popDecoded();
    // The one reference left is the cache's own.
    EXPECT_EQ(a->getReferenceCount(), 1u) << "the queue let its references go";
}

// Follows one prefetched texture and one plainly loaded through the same clean-ups, to show that
// only the prefetch keeps a texture nobody holds.
TEST_F(DecodeAhead, APrefetchedTextureIsKeptUnusedUntilTheCacheLetsItGo) {
    media_fixtures::writeBytes(dir.file("popup.png"), png(8, 8));
    media_fixtures::writeBytes(dir.file("plain.png"), png(8, 8));
    TextureDecodeQueue* queue = TextureDecodeQueue::getInstance();
    queue->setWorkerCount(0);
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* kept = cache->prefetchImage("popup.png");
    ASSERT_NE(kept, nullptr);
    queue->waitUntilDecoded();
    // The queue's own reference has to go first, or it would keep the texture alive and hide
    // whether the prefetch does.
    queue->popDecoded();
    cache->addImage("plain.png");
    // A screen shows it and closes again.
    kept->retain();
    cache->removeUnusedTextures();
    kept->release();
    // By now popup.png has only the cache's reference, just as plain.png had, so having been shown
    // once must not end its prefetched standing.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("popup.png"), kept) << "kept for the screen's next opening";
    EXPECT_EQ(cache->textureForKey("plain.png"), nullptr);
    // Asking again gives the same texture and queues it again, hence the pop; the count stays at 1
    // because it is not entered twice.
    EXPECT_EQ(cache->prefetchImage("popup.png"), kept);
    queue->popDecoded();
    EXPECT_EQ(cache->getPrefetchedCount(), 1u);

    // Removing one texture by hand also ends its prefetched entry; removeAllTextures further down
    // must do the same for the whole list.
    cache->removeTexture(kept);
    EXPECT_EQ(cache->getPrefetchedCount(), 0u);
    EXPECT_EQ(cache->textureForKey("popup.png"), nullptr);
    cache->prefetchImage("popup.png");
    queue->popDecoded();
    cache->removeAllTextures();
    EXPECT_EQ(cache->getPrefetchedCount(), 0u);
    EXPECT_EQ(cache->getTextureCount(), 0u);

    EXPECT_EQ(cache->prefetchImage("missing.png"), nullptr);
    // The single line is for missing.png, so everything before it in this test passed without a
    // remark.
    EXPECT_EQ(lines.size(), 1u);
}
