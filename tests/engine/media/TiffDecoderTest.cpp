// TIFF pictures as particle tools embed them.
#include "engine/media/TiffDecoder.h"

#include <gtest/gtest.h>

#include "MediaFixtures.h"
#include "TiffFixtures.h"

using namespace engine;
using namespace media_fixtures;

namespace {
// 20 x 18 (more than one 16-pixel tile each way), colours and alpha that vary by position.
Image picture() {
    // No channel wraps a byte: red ends at 19 * 12 = 228, green at 17 * 14 = 238, and blue falls
    // only to 141. Alpha is 255 in rows 0 to 8 and runs from 60 to 231 below. Keeping it at 60 or
    // more bounds the loss from premultiplying: half a step of rounding grows to about 0.5 * 255 /
    // 60 = 2.1 levels, inside the tolerance of 3 used below.
    return makeImage(20, 18, [](int x, int y) {
        return Color4B(std::uint8_t(x * 12), std::uint8_t(y * 14), std::uint8_t(255 - x * 6),
                       std::uint8_t(y < 9 ? 255 : 60 + x * 9));
    });
}
} // namespace

TEST(TiffDecoder, DecodesTheLayoutsToolsWrite) {
    struct Case {
        const char* what;
        // Fields left out of a case keep the TiffLayout defaults, so a case without a tile side is
        // written in strips. Side 16 cuts the 20 x 18 picture into four tiles, the right ones with
        // 4 real columns and the bottom ones with 2 real rows.
        TiffLayout layout;
    } cases[] = {
        {"little-endian LZW, straight alpha", {false, COMPRESSION_LZW, EXTRASAMPLE_UNASSALPHA}},
        {"big-endian uncompressed, premultiplied alpha", {true, COMPRESSION_NONE, EXTRASAMPLE_ASSOCALPHA}},
        {"big-endian deflate, no alpha", {true, COMPRESSION_ADOBE_DEFLATE, 0}},
        {"PackBits tiles", {false, COMPRESSION_PACKBITS, EXTRASAMPLE_UNASSALPHA, false, 16}},
        {"grey", {true, COMPRESSION_LZW, 0, true}},
    };
    const Image source = picture();
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = tiffBytes(source, c.layout);
        ASSERT_FALSE(bytes.empty()) << c.what;
        Image out;
        std::string why;
        ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), out, &why)) << c.what << ": " << why;
        // The sizes must hold before the loops index out.pixels with the fixed 20 and 18.
        ASSERT_EQ(out.width, 20) << c.what;
        ASSERT_EQ(out.height, 18) << c.what;
        EXPECT_EQ(out.grey, c.layout.grey) << c.what;
        // Counts mismatched pixels only, since && skips the increment for a match; the first three
        // are printed.
        int wrong = 0;
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 20; ++x) {
                const std::uint8_t* s = &source.pixels[(std::size_t(y) * 20 + x) * 4];
                const std::uint8_t* o = &out.pixels[(std::size_t(y) * 20 + x) * 4];
                Color4B want(s[0], c.layout.grey ? s[0] : s[1], c.layout.grey ? s[0] : s[2],
                             c.layout.alpha ? s[3] : 255);
                // Premultiplied storage loses a little colour where alpha is low.
                if (!near(Color4B(o[0], o[1], o[2], o[3]), want, 3) && wrong++ < 3)
                    ADD_FAILURE() << c.what << " at (" << x << "," << y
                                  << "): " << str(Color4B(o[0], o[1], o[2], o[3])) << " want " << str(want);
            }
        }
    }
}

TEST(TiffDecoder, RefusesDamagedAndUnsupportedFilesWithAReasonAndNothingOnStderr) {
    const Image source = picture();
    std::vector<std::uint8_t> good = tiffBytes(source, TiffLayout{false, COMPRESSION_LZW});
    std::vector<std::uint8_t> jpeg = tiffBytes(solid(16, 16, kRed), TiffLayout{false, COMPRESSION_JPEG, 0});
    std::vector<std::uint8_t> wide = tiffBytes(solid(kMaxImageSide + 1, 1, kRed), TiffLayout{});
    // tiffBytes answers empty when libtiff cannot write a layout, and an empty buffer would be
    // refused for the wrong reason.
    ASSERT_FALSE(good.empty());
    ASSERT_FALSE(jpeg.empty());
    ASSERT_FALSE(wide.empty());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"header only", {'I', 'I', 42, 0}},
        {"directory past the end", {'M', 'M', 0, 42, 0x7F, 0, 0, 0}},
        {"pixels cut off",
         std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 3))},
        {"JPEG inside", jpeg},
        {"wider than any texture", wide},
    };
    // Capture starts once the fixtures are written, so only the decoder's output counts; libtiff
    // prints its messages to stderr by default. The loop uses EXPECT, not ASSERT, so that the
    // capture is always ended below.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        Image out;
        std::string why;
        EXPECT_FALSE(decodeTiff(c.bytes.data(), c.bytes.size(), out, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
