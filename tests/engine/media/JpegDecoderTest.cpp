// JPEG pictures as the usual tools write them: colour, grey, progressive, and four-channel ink
// (CMYK, inverted CMYK and YCCK under the APP14 marker), which is colour and never alpha.
#include "engine/media/JpegDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "MediaFixtures.h"

using namespace engine;
using namespace media_fixtures;

namespace {

// Patches of 16 x 16 (whole blocks, so one patch's colour does not ring into the next).
const Color4B kPatches[] = {{255, 255, 255, 255}, {0, 0, 0, 255},     {230, 30, 20, 255},
                            {20, 200, 60, 255},   {30, 40, 220, 255}, {128, 128, 128, 255},
                            {250, 160, 20, 255},  {90, 20, 120, 255}};
constexpr int kPatchSide = 16, kColumns = 4, kRows = 2;

enum class Form { Rgb, Progressive, Grey, Cmyk, InvertedCmyk, InvertedYcck };

// Ink of a colour, 0 none to 255 full: black first, then what the colour lacks of the rest.
void inkOf(const Color4B& c, std::uint8_t ink[4]) {
    const int k = 255 - std::max({c.r, c.g, c.b});
    const int rest = 255 - k;
    const int rgb[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        ink[i] = std::uint8_t(rest == 0 ? 0 : (rest - rgb[i]) * 255 / rest);
    ink[3] = std::uint8_t(k);
}

struct Written {
    std::uint8_t* bytes = nullptr;
    unsigned long size = 0;
    ~Written() { std::free(bytes); }
};

// The patches written as a JPEG of the given form, at the best quality, with no subsampling.
std::vector<std::uint8_t> jpegOf(Form form) {
    const int w = kPatchSide * kColumns, h = kPatchSide * kRows;
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    Written out;
    jpeg_mem_dest(&c, &out.bytes, &out.size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    const bool ink = form == Form::Cmyk || form == Form::InvertedCmyk || form == Form::InvertedYcck;
    c.input_components = form == Form::Grey ? 1 : ink ? 4 : 3;
    c.in_color_space = form == Form::Grey ? JCS_GRAYSCALE : ink ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    if (form == Form::InvertedYcck) jpeg_set_colorspace(&c, JCS_YCCK);
    if (form == Form::Cmyk) c.write_Adobe_marker = FALSE; // plain ink, as some converters write it
    for (int i = 0; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    if (form == Form::Progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(std::size_t(w) * 4);
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            const Color4B& p = kPatches[(y / kPatchSide) * kColumns + x / kPatchSide];
            std::uint8_t* at = &row[std::size_t(x) * std::size_t(c.input_components)];
            if (form == Form::Grey) {
                at[0] = p.r;
            } else if (ink) {
                inkOf(p, at);
                // Under the APP14 marker 255 is stored for no ink.
                if (form != Form::Cmyk)
                    for (int i = 0; i < 4; ++i)
                        at[i] = std::uint8_t(255 - at[i]);
            } else {
                at[0] = p.r, at[1] = p.g, at[2] = p.b;
            }
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&c, &line, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::vector<std::uint8_t>(out.bytes, out.bytes + out.size);
}

TEST(JpegDecoder, DecodesEveryFormToOpaqueColour) {
    const struct {
        const char* what;
        Form form;
    } cases[] = {{"colour", Form::Rgb},
                 {"progressive", Form::Progressive},
                 {"grey", Form::Grey},
                 {"CMYK without the APP14 marker", Form::Cmyk},
                 {"inverted CMYK", Form::InvertedCmyk},
                 {"YCCK", Form::InvertedYcck}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = jpegOf(c.form);
        Image out;
        std::string why, warnings;
        ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), out, &why, &warnings)) << c.what << ": " << why;
        EXPECT_EQ(warnings, "") << c.what;
        ASSERT_EQ(out.width, kPatchSide * kColumns) << c.what;
        ASSERT_EQ(out.height, kPatchSide * kRows) << c.what;
        int translucent = 0;
        for (std::size_t i = 3; i < out.pixels.size(); i += 4)
            translucent += out.pixels[i] != 255;
        EXPECT_EQ(translucent, 0) << c.what << ": four channels are ink, not alpha";
        for (int p = 0; p < kColumns * kRows; ++p) {
            const int x = (p % kColumns) * kPatchSide + kPatchSide / 2,
                      y = (p / kColumns) * kPatchSide + kPatchSide / 2;
            const std::uint8_t* o =
                &out.pixels[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4];
            const Color4B& s = kPatches[p];
            const Color4B want = c.form == Form::Grey ? Color4B(s.r, s.r, s.r, 255) : s;
            EXPECT_TRUE(near(Color4B(o[0], o[1], o[2], o[3]), want, 4))
                << c.what << ", patch " << p << ": " << str(Color4B(o[0], o[1], o[2], o[3])) << " want "
                << str(want);
        }
    }
}

TEST(JpegDecoder, RefusesDamagedFilesWithAReason) {
    const std::vector<std::uint8_t> good = jpegOf(Form::InvertedCmyk);
    // Cut short: libjpeg fills in the rest and says so, each remark once.
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(good.size() * 2 / 3));
    Image out;
    std::string why, warnings;
    EXPECT_TRUE(decodeImage(cut.data(), cut.size(), out, &why, &warnings)) << why;
    EXPECT_NE(warnings.find("Premature end of JPEG file"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("Premature end of JPEG file", 1), std::string::npos) << warnings;
    // A size past what any picture may have, and a start marker followed by nothing of a JPEG.
    std::vector<std::uint8_t> huge = good;
    for (std::size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
            huge[i + 5] = 0x4E, huge[i + 6] = 0x20; // 20000 rows
            break;
        }
    const std::vector<std::uint8_t> noise = {0xFF, 0xD8, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
    const struct {
        const std::vector<std::uint8_t>* bytes;
        const char* reason;
    } bad[] = {{&huge, "bad image size"}, {&noise, ""}};
    for (const auto& b : bad) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(decodeJpeg(b.bytes->data(), b.bytes->size(), out, &why)) << b.reason;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(why.empty());
        if (*b.reason) {
            EXPECT_EQ(why, b.reason);
        }
    }
}

} // namespace
