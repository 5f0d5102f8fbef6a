/*
 * Checks textures whose pixels are decoded at the first read instead of at load. The fixture tests
 * write PNGs, bare or packed by encodeTextureArchive, into a temporary folder, load them through
 * TextureCache::addImage, and then compare the pixels and the log lines the fixture collects. The
 * last test goes round the cache and the files: it hands Texture2D::newDeferred a counting
 * decoder, which shows how often decoding really ran.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "MediaFixtures.h"
#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/media/TextureArchive.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {
const std::uint32_t* const kKey = media_fixtures::CacheInTempDir::kKey;
// Differs from the key SetUp installs, so an archive packed with it must fail to open.
const std::uint32_t kOtherKey[4] = {1, 2, 3, 4};

struct DeferredTextureCache : media_fixtures::CacheInTempDir {
    // A 6 x 4 PNG: left half half-transparent orange, right half opaque blue.
    std::vector<std::uint8_t> png() {
        Image img = media_fixtures::makeImage(
            6, 4, [](int x, int) { return x < 3 ? Color4B(200, 100, 50, 128) : media_fixtures::kBlue; });
        // An EXPECT, because a gtest ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(writePng(dir.file("src.png"), img.width, img.height, img.pixels.data()));
        return media_fixtures::readBytes(dir.file("src.png"));
    }
};

} // namespace

TEST_F(DeferredTextureCache, SizeIsKnownAtLoadAndTheFirstPixelReadDecodes) {
    media_fixtures::writeBytes(dir.file("plain.png"), png());
    media_fixtures::writeBytes(dir.file("packed.sst"),
                               encodeTextureArchive(png().data(), png().size(), kKey));
    for (const char* name : {"plain.png", "packed.sst"}) {
        Texture2D* t = TextureCache::getInstance()->addImage(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->getPixelsWide(), 6) << name;
        EXPECT_EQ(t->getPixelsHigh(), 4) << name;
        EXPECT_TRUE(t->hasPremultipliedAlpha()) << name;
        // Has to be asked before getPixels, which is the call that triggers decoding.
        EXPECT_FALSE(t->isDecoded()) << name << " decoded before any read";
        const std::vector<std::uint8_t>& px = t->getPixels();
        EXPECT_TRUE(t->isDecoded()) << name;
        ASSERT_EQ(px.size(), 6u * 4u * 4u) << name;
        // Premultiplied red: 200 * 128 / 255 is 100 in integers, with 1 either way allowed for
        // rounding.
        EXPECT_NEAR(px[0], 200 * 128 / 255, 1) << name;
        EXPECT_EQ(px[3], 128) << name;
        // Row 1, column 4 lies in the blue half: (1 * 6 + 4) * 4 is byte 40.
        const std::uint8_t* right = &px[(1 * 6 + 4) * 4];
        EXPECT_EQ(right[2], 255) << name;
        EXPECT_EQ(right[3], 255) << name;
        // The same address means the second read returned the stored vector and not a fresh one.
        EXPECT_EQ(&t->getPixels(), &px) << name << " decoded twice";
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(DeferredTextureCache, WrongKeyAndNonPngAreStillRefusedAtLoad) {
    std::vector<std::uint8_t> bytes = png();
    // Two different failures: this archive does not unpack at all, while text.sst below has the
    // right key, unpacks, and is refused for what it holds.
    media_fixtures::writeBytes(dir.file("wrongkey.sst"),
                               encodeTextureArchive(bytes.data(), bytes.size(), kOtherKey));
    const std::string text = "not a picture at all, just some words";
    media_fixtures::writeBytes(
        dir.file("text.sst"),
        encodeTextureArchive(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), kKey));
    media_fixtures::writeFile(dir.file("text.png"), text);
    struct Case {
        const char* name;
        const char* line;
    } cases[] = {
        {"wrongkey.sst", "cannot open archive wrongkey.sst: cannot inflate"},
        {"text.sst", "cannot decode text.sst: not a PNG"},
        {"text.png", "cannot decode text.png: not a PNG"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count of one below belongs to this file alone.
        lines.clear();
        EXPECT_EQ(TextureCache::getInstance()->addImage(c.name), nullptr) << c.name;
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    }
}

TEST_F(DeferredTextureCache, DamageFoundWhenDecodingLeavesAClearTextureAndOneLine) {
    // The damage is in the compressed pixels, so the size in the header still reads and addImage
    // succeeds.
    std::vector<std::uint8_t> bad = media_fixtures::damagedPixels(png());
    media_fixtures::writeBytes(dir.file("bad.png"), bad);
    media_fixtures::writeBytes(dir.file("bad.sst"), encodeTextureArchive(bad.data(), bad.size(), kKey));
    for (const char* name : {"bad.png", "bad.sst"}) {
        lines.clear();
        Texture2D* t = TextureCache::getInstance()->addImage(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(lines.empty()) << name;
        const std::vector<std::uint8_t>& px = t->getPixels();
        ASSERT_EQ(px.size(), 6u * 4u * 4u) << name;
        // A failed decode still gives a buffer of the full size, 96 bytes, all zero.
        EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](std::uint8_t b) { return b == 0; })) << name;
        // A second read must neither retry nor log again, hence exactly one line below.
        t->getPixels();
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_NE(lines[0].find(std::string("cannot decode ") + name), std::string::npos) << lines[0];
    }
}

TEST(DeferredTexture, DecodesOnceAcrossThreadsAndNotAfterAnUpdate) {
    // Atomic, since the decoder could be entered from several of the threads at once if the
    // texture failed to guard it.
    std::atomic<int> calls{0};
    auto decoder = [&calls](Image& out) {
        ++calls;
        out = media_fixtures::solid(4, 4, Color4B(10, 20, 30, 255));
        return true;
    };
    Texture2D* t = Texture2D::newDeferred(4, 4, decoder, true);
    ASSERT_NE(t, nullptr);
    // Sized up front: each thread writes its own element and the vector never reallocates under
    // them.
    std::vector<const std::uint8_t*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([t, &seen, i] { seen[i] = t->getPixels().data(); });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(calls.load(), 1);
    for (const std::uint8_t* p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(t->getPixels()[1], 20);
    t->release();

    Texture2D* u = Texture2D::newDeferred(4, 4, decoder, true);
    // 2 x 1 pixels of 4 bytes make the 8 sevens. They arrive before any read, so the pending
    // decoder must be dropped and the count stays at the 1 left by t.
    u->updatePixels(2, 1, std::vector<std::uint8_t>(8, 7), true);
    EXPECT_EQ(u->getPixels(), std::vector<std::uint8_t>(8, 7));
    EXPECT_EQ(calls.load(), 1) << "replaced pixels were decoded anyway";
    u->release();

    // A decoder that answers another size is a failure, not a short buffer.
    Texture2D* v = Texture2D::newDeferred(8, 8, decoder, true);
    EXPECT_EQ(v->getPixels(), std::vector<std::uint8_t>(8 * 8 * 4, 0));
    v->release();
    // A zero side is refused with null, so there is nothing to release.
    EXPECT_EQ(Texture2D::newDeferred(0, 4, decoder, true), nullptr);
}
