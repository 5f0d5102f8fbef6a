/*
 * Loads small PNG files through TextureCache and checks what it returns, keeps and reports. Each
 * test writes its files to a temporary directory, makes that the search path, and destroys the
 * cache singleton when done so that no texture outlives its files. Lifetime rests on reference
 * counts: the cache holds one reference per texture and a clean-up drops those nobody else holds.
 * Failures are seen through a log sink, which needs the once-only memory of the log reset first.
 */
#include "engine/media/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "MediaFixtures.h"
#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

TEST(TextureCache, LoadsOncePremultipliesAndDropsOnlyUnused) {
    testing_support::TempDir dir;
    FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    engine::Image half = media_fixtures::solid(2, 2, Color4B(200, 100, 50, 128));
    ASSERT_TRUE(writePng(dir.file("a.png"), 2, 2, half.pixels.data()));
    ASSERT_TRUE(writePng(dir.file("b.png"), 2, 2, half.pixels.data()));

    TextureCache* cache = TextureCache::getInstance();
    Texture2D* a = cache->addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache->addImage("a.png"), a);
    EXPECT_TRUE(a->hasPremultipliedAlpha());
    // Colour is multiplied by alpha: 200 * 128 / 255 is 100 in whole numbers, and the tolerance of
    // 1 allows for either way of rounding. Alpha itself stays 128.
    EXPECT_NEAR(a->getPixels()[0], 200 * 128 / 255, 1);
    EXPECT_EQ(a->getPixels()[3], 128);
    Texture2D* b = cache->addImage("b.png");
    ASSERT_NE(b, nullptr);
    a->retain(); // a user keeps a
    // With the extra reference a is in use, while b has only the cache's own and is dropped; b
    // must not be touched after this.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->textureForKey("a.png"), a);
    EXPECT_EQ(cache->textureForKey("b.png"), nullptr);
    // Gives back the reference taken above; the cache's own keeps the texture alive until the next
    // call.
    a->release();
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    TextureCache::destroyInstance();
}

TEST(TextureCache, BadImagesGiveNoTextureAndOneLine) {
    testing_support::TempDir dir;
    FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    engine::Image img = media_fixtures::quadrants(8);
    ASSERT_TRUE(writePng(dir.file("good.png"), 8, 8, img.pixels.data()));
    std::vector<std::uint8_t> good = media_fixtures::readBytes(dir.file("good.png"));
    // The cases fail at different depths: no bytes, no PNG signature, picture data cut off
    // halfway, and a header cut short. The 24 bytes are the signature (8), the chunk's length and
    // type (8), then width and height (8), so the size is readable but the rest of the header is
    // not.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty.png", {}},
        {"text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"truncated.png", std::vector<std::uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
        {"header.png", std::vector<std::uint8_t>(good.begin(), good.begin() + 24)},
    };
    std::vector<std::string> lines;
    // Another case may have reported one of these names already.
    log::resetOnce();
    log::setSink([&](const std::string& l) { lines.push_back(l); });
    for (const Case& c : cases) {
        media_fixtures::writeBytes(dir.file(c.name), c.bytes);
        EXPECT_EQ(TextureCache::getInstance()->addImage(c.name), nullptr) << c.name;
        // The second request must fail just as the first did, without adding another line to the
        // log.
        EXPECT_EQ(TextureCache::getInstance()->addImage(c.name), nullptr) << c.name;
    }
    EXPECT_EQ(TextureCache::getInstance()->addImage("missing.png"), nullptr);
    log::setSink(nullptr);
    // Four bad files and the missing one make 5 lines, though the bad ones were each asked for
    // twice.
    EXPECT_EQ(lines.size(), std::size(cases) + 1) << "one line per bad file";
    TextureCache::destroyInstance();
}

// A picture still on its way (its file empty, its size told, as a page that fetches it later leaves
// it): a texture of its size, clear and silent, whether it was drawn before the file came in, drawn
// and then let go by a backend that uploaded it (which must upload it again), or not drawn at all.
TEST(TextureCache, APictureOnItsWayIsReadOnceItsFileIsIn) {
    testing_support::TempDir dir;
    FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    const engine::Image img = media_fixtures::quadrants(8);
    ASSERT_TRUE(writePng(dir.file("real.png"), 8, 8, img.pixels.data()));
    std::filesystem::create_directory(dir.file("bg"));
    enum class Before { Drawn, DrawnAndUploaded, NotDrawn };
    for (Before before : {Before::Drawn, Before::DrawnAndUploaded, Before::NotDrawn}) {
        SCOPED_TRACE(int(before));
        // The round before left the real picture under this name, so it is emptied again.
        media_fixtures::writeFile(dir.file("bg/late.png"), "");
        std::vector<std::string> lines;
        log::resetOnce();
        log::setSink([&lines](const std::string& line) { lines.push_back(line); });
        TextureCache* cache = TextureCache::getInstance();
        // The size has to be told before the request: an empty file without one gives no texture,
        // as empty.png shows above.
        cache->notePictureSize("bg/late.png", 8, 8);
        Texture2D* t = cache->addImage("bg/late.png");
        ASSERT_NE(t, nullptr) << "not lost for the session";
        EXPECT_EQ(t->getPixelsWide(), 8);
        EXPECT_EQ(t->getPixelsHigh(), 8);
        const unsigned version = t->getVersion();
        // Asking for the pixels is what counts as drawing here, so the NotDrawn round must not
        // call getPixels before the file is in.
        if (before != Before::NotDrawn) {
            ASSERT_EQ(t->getPixels().size(), 8u * 8u * 4u);
            EXPECT_EQ(t->getPixels()[3], 0) << "clear until the file is in";
        }
        if (before == Before::DrawnAndUploaded) {
            // The clear pixels can be given up too, and the reload must still find this texture
            // and raise its version.
            EXPECT_TRUE(t->releasePixels());
        }

        std::filesystem::copy_file(dir.file("real.png"), dir.file("bg/late.png"),
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(cache->reloadArrivedFiles(), 1u);
        EXPECT_GT(t->getVersion(), version) << "a backend uploads it again";
        EXPECT_EQ(t->getPixels(), img.pixels);
        EXPECT_EQ(cache->reloadArrivedFiles(), 0u) << "once";
        // The message is built only when the check fails, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(lines.empty()) << lines.front();
        // The sink refers to this round's vector, which ends with the round.
        log::setSink(nullptr);
        TextureCache::destroyInstance();
    }
}
