/*
 * Runs particle plists through parseParticleConfig and packed pictures through
 * decodeEmbeddedTexture. The plist tests look at how numbers are read and bounded, and at where
 * the document is held to end. The picture test packs the same bytes in several ways with the
 * shared gzip and base64 helpers and expects them back unchanged.
 */
#include <gtest/gtest.h>

#include "MediaFixtures.h"
#include "engine/media/Compression.h"
#include "engine/scene/ParticleSystem.h"

using namespace engine;
using media_fixtures::base64;
using media_fixtures::gzip;

namespace {
// For tests that need just the config: the reason for a failure and the remark are not asked for.
bool parse(const std::string& text, ParticleConfig& out) {
    return parseParticleConfig(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out);
}
} // namespace

TEST(ParticleConfig, ReadsRealsAndIntegersAlike) {
    ParticleConfig c;
    // The element types are mixed on purpose: a count given as a real, a colour channel as an
    // integer. Either kind must fill either sort of field.
    ASSERT_TRUE(
        parse("<plist><dict>"
              "<key>maxParticles</key><real>50</real><key>duration</key><integer>-1</integer>"
              "<key>emitterType</key><integer>1</integer><key>particleLifespan</key><real>0.5</real>"
              "<key>startColorRed</key><real>0.25</real><key>startColorAlpha</key><integer>1</integer>"
              "<key>finishParticleSize</key><real>-1</real><key>blendFuncSource</key><integer>770</integer>"
              "<key>blendFuncDestination</key><integer>1</integer><key>minRadius</key><real>-1</real>"
              "<key>gravityy</key><real>-98.5</real><key>yCoordFlipped</key><integer>-1</integer>"
              "</dict></plist>",
              c));
    EXPECT_EQ(c.maxParticles, 50);
    EXPECT_EQ(c.duration, -1.f);
    EXPECT_EQ(c.emitterType, 1);
    EXPECT_FLOAT_EQ(c.life, 0.5f);
    EXPECT_FLOAT_EQ(c.startColor.r, 0.25f);
    EXPECT_FLOAT_EQ(c.endSize, -1.f);
    // Source 770 and destination 1 together must compare equal to the additive blend.
    EXPECT_EQ(c.blend, BlendFunc::ADDITIVE);
    EXPECT_FLOAT_EQ(c.gravity.y, -98.5f);
    EXPECT_EQ(c.yCoordFlipped, -1.f);
    ParticleConfig huge;
    // 1e12 does not fit a 32-bit int, so the count must be bounded before it is converted. 3e38 is
    // still a finite float, close to the top of its range.
    ASSERT_TRUE(parse("<plist><dict><key>maxParticles</key><real>1e12</real>"
                      "<key>startParticleSize</key><integer>1e9</integer>"
                      "<key>startParticleSizeVariance</key><real>-1e9</real>"
                      "<key>finishParticleSize</key><real>3e38</real></dict></plist>",
                      huge));
    // Both scale the drawing cost: bounded like the count.
    EXPECT_LE(huge.maxParticles, 10000);
    // Sizes are held between -512 and 512: the bound works on both signs, and a small negative
    // such as the -1 above passes unchanged.
    EXPECT_FLOAT_EQ(huge.startSize, 512.f);
    EXPECT_FLOAT_EQ(huge.startSizeVariance, -512.f);
    EXPECT_FLOAT_EQ(huge.endSize, 512.f);
}

TEST(ParticleConfig, EmbeddedTexturesSniffTheirPacking) {
    // Just the opening signature and a few filler bytes. That is enough because the pictures are
    // recognised and handed back, not decoded to pixels.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3, 4, 5};
    std::vector<std::uint8_t> bigTiff = {'M', 'M', 0, 42, 0, 0, 0, 8, 9};
    std::vector<std::uint8_t> littleTiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 9};
    std::vector<std::uint8_t> out;
    for (const auto& picture : {png, bigTiff, littleTiff}) {
        // Bare, gzip and zlib packing for each of the three pictures, nine combinations in all.
        for (const auto& packed : {picture, gzip(picture, true), gzip(picture, false)}) {
            ASSERT_TRUE(decodeEmbeddedTexture(base64(packed), out));
            EXPECT_EQ(out, picture);
        }
    }
    std::vector<std::uint8_t> g = gzip(png, true);
    // The gzip header survives the cut, so the packing is recognised and the failure has to come
    // from the stream ending early.
    g.resize(g.size() / 2);
    EXPECT_FALSE(decodeEmbeddedTexture(base64(g), out)) << "truncated gzip";
    EXPECT_FALSE(decodeEmbeddedTexture("!!not base64!!", out));
    // Valid base64 this time, but the bytes begin like none of the known forms.
    EXPECT_FALSE(decodeEmbeddedTexture(base64({1, 2, 3, 4, 5}), out)) << "unknown packing";
}

// Files as some tools leave them: the document, then more after its closing tag. The document is
// read to its end and the rest left, said in a remark; blank space and NULs are nothing to say.
TEST(ParticleConfig, TheDocumentEndsAtItsClosingTag) {
    const std::string file =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>40</integer></dict>"
        "</plist>";
    // Holds 7 where the document proper holds 40, so reading on into the second copy would show in
    // maxParticles.
    const std::string older = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>maxParticles</key>"
                              "<integer>7</integer></dict></plist>";
    const struct {
        const char* what;
        std::string text;
        bool remark;
    } cases[] = {
        {"nothing after", file, false},
        {"a newline and NULs after", file + "\n\r\n" + std::string(3, '\0'), false},
        {"an older copy cut short", file + "\n" + older.substr(0, 70), true},
        {"a whole older copy", file + "\n" + older, true},
        {"a stray closing tag", file + "</dict></plist>", true},
        {"stray text", file + " junk", true},
    };
    for (const auto& c : cases) {
        ParticleConfig config;
        std::string why, remark;
        // Every case must parse, whatever follows the document; leftovers lead to a remark and not
        // to a failure.
        ASSERT_TRUE(parseParticleConfig(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size(),
                                        config, &why, &remark))
            << c.what << ": " << why;
        EXPECT_EQ(config.maxParticles, 40) << c.what;
        EXPECT_EQ(!remark.empty(), c.remark) << c.what << ": " << remark;
        if (c.remark) {
            // 8 is the length of "</plist>". The count starts right after the tag and includes any
            // separator, so " junk" counts as 5 bytes.
            const std::size_t after = c.text.size() - (c.text.find("</plist>") + 8);
            EXPECT_EQ(remark,
                      "the " + std::to_string(after) + " bytes after its closing </plist> were not read");
        }
    }
    // A closing tag inside a comment ends nothing.
    const std::string commented =
        "<plist><!-- </plist> --><dict><key>maxParticles</key><integer>3</integer></dict>"
        "</plist>";
    ParticleConfig config;
    std::string remark;
    // The reason may be null while the remark is still wanted.
    EXPECT_TRUE(parseParticleConfig(reinterpret_cast<const std::uint8_t*>(commented.data()), commented.size(),
                                    config, nullptr, &remark));
    // Stopping at the tag in the comment would have missed the dict, so the 3 shows that parsing
    // went past it.
    EXPECT_EQ(config.maxParticles, 3);
    EXPECT_EQ(remark, "");
}
