/*
 * Checks the encrypted wrapper around PNG data from the inside out: the block cipher, the archive
 * encoder and decoder, and loading through TextureCache. The cipher works in place on 32-bit
 * words, the archive puts a header before the encrypted body, and the cache decodes with the key
 * last given to setArchiveKey. Damage or a wrong key must end in a refusal, not in garbage pixels.
 */
#include "engine/media/TextureArchive.h"

#include <gtest/gtest.h>

#include "MediaFixtures.h"
#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {
const std::uint32_t kKey[4] = {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210};
}

TEST(TextureArchive, XxteaMatchesTheReferenceVector) {
    // Zero key, two zero words: the published result of the corrected block TEA.
    std::uint32_t v[2] = {0, 0};
    const std::uint32_t zero[4] = {0, 0, 0, 0};
    xxteaEncrypt(v, 2, zero);
    EXPECT_EQ(v[0], 0x053704abu);
    EXPECT_EQ(v[1], 0x575d8c80u);
    xxteaDecrypt(v, 2, zero);
    EXPECT_EQ(v[0], 0u);
    EXPECT_EQ(v[1], 0u);
}

TEST(TextureArchive, RoundTripsAndRefusesDamage) {
    // Sizes 1, 3 and 7 do not fill whole 32-bit words and need padding, which decoding must strip
    // again. XXTEA needs at least two words, so even one byte of payload gives a body of 8 bytes
    // or more.
    for (std::size_t size : {1u, 3u, 7u, 100u, 5000u}) {
        std::vector<std::uint8_t> payload(size);
        for (std::size_t i = 0; i < size; ++i)
            payload[i] = std::uint8_t(i * 31 + 7);
        std::vector<std::uint8_t> archive = encodeTextureArchive(payload.data(), payload.size(), kKey);
        ASSERT_GE(archive.size(), kTextureArchiveHeaderSize + 8);
        EXPECT_EQ((archive.size() - kTextureArchiveHeaderSize) % 4, 0u);
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(decodeTextureArchive(archive.data(), archive.size(), kKey, out)) << size;
        EXPECT_EQ(out, payload);

        // One flipped key bit is enough to be refused. out still holds the good payload from above
        // and must be emptied.
        std::uint32_t wrong[4] = {kKey[0], kKey[1], kKey[2], kKey[3] ^ 1u};
        std::string why;
        EXPECT_FALSE(decodeTextureArchive(archive.data(), archive.size(), wrong, out, &why)) << size;
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(why.empty());
        // Cutting 4 bytes keeps the body a multiple of four, so alignment alone does not reveal
        // the loss.
        EXPECT_FALSE(decodeTextureArchive(archive.data(), archive.size() - 4, kKey, out)) << "truncated";
        std::vector<std::uint8_t> bigger = archive;
        bigger[8] ^= 0x40; // claims another PNG size
        EXPECT_FALSE(decodeTextureArchive(bigger.data(), bigger.size(), kKey, out)) << "size field";
    }
}

TEST(TextureArchive, CacheLoadsArchivesAndFallsBackFromPng) {
    testing_support::TempDir dir;
    FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    engine::Image img = media_fixtures::quadrants(8);
    ASSERT_TRUE(writePng(dir.file("probe.png"), img.width, img.height, img.pixels.data()));
    std::vector<std::uint8_t> png = media_fixtures::readBytes(dir.file("probe.png"));
    // The PNG went through a file just to get its bytes. It is removed so that the directory holds
    // archives alone.
    std::remove(dir.file("probe.png").c_str());
    media_fixtures::writeBytes(dir.file("sheet.sst"), encodeTextureArchive(png.data(), png.size(), kKey));

    TextureCache::setArchiveKey(kKey[0], kKey[1], kKey[2], kKey[3]);
    Texture2D* direct = TextureCache::getInstance()->addImage("sheet.sst");
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->getPixelsWide(), 8);
    // Asking for the .png that is not there finds the archive of the same name.
    FileUtils::getInstance()->purgeCachedEntries();
    media_fixtures::writeBytes(dir.file("other.sst"), encodeTextureArchive(png.data(), png.size(), kKey));
    EXPECT_NE(TextureCache::getInstance()->addImage("other.png"), nullptr);

    std::vector<std::string> lines;
    log::setSink([&](const std::string& l) { lines.push_back(l); });
    // The key changes but the file is still encoded with kKey. A new name is needed, since
    // sheet.sst is already cached under its own.
    TextureCache::setArchiveKey(1, 2, 3, 4);
    media_fixtures::writeBytes(dir.file("locked.sst"), encodeTextureArchive(png.data(), png.size(), kKey));
    EXPECT_EQ(TextureCache::getInstance()->addImage("locked.sst"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("locked.sst"), nullptr);
    log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u) << "reported once";
    EXPECT_NE(lines[0].find("locked.sst"), std::string::npos);
    TextureCache::destroyInstance();
}
