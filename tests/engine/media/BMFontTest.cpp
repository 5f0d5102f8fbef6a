/*
 * Parses bitmap font descriptions from strings held in memory and checks the resulting
 * configuration. One test reads a well-formed file in detail; the other runs a table of damaged
 * ones to fix which faults reject a file and which are tolerated.
 */
#include "engine/media/BMFont.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
bool parse(const std::string& text, BMFontConfiguration& out) {
    return parseBMFont(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out);
}
} // namespace

TEST(BMFont, ReadsTagsQuotedValuesAndKerning) {
    BMFontConfiguration f;
    // The text mixes CRLF and LF line ends, a quoted file name containing a space, repeated spaces
    // between fields and an unknown tag, none of which may upset the parse.
    ASSERT_TRUE(
        parse("info face=\"Art Zero\" size=-32 bold=0 padding=0,0,0,0 spacing=1,1\r\n"
              "common lineHeight=40 base=30 scaleW=64 scaleH=64 pages=1 packed=0\r\n"
              "page id=0 file=\"art 0.png\"\n"
              "chars count=2\n"
              "char id=65   x=1 y=2 width=10 height=12 xoffset=1 yoffset=3 xadvance=11 page=0 chnl=15\n"
              "char id=66 x=20 y=2 width=9 height=12 xoffset=0 yoffset=3 xadvance=10 page=0 chnl=15\n"
              "kernings count=1\n"
              "kerning first=65 second=66 amount=-2\n"
              "mystery tag=1\n",
              f));
    EXPECT_EQ(f.lineHeight, 40);
    EXPECT_EQ(f.base, 30);
    EXPECT_EQ(f.pages.at(0), "art 0.png");
    ASSERT_EQ(f.glyphs.size(), 2u);
    EXPECT_EQ(f.glyphs.at(65).rect, Rect(1, 2, 10, 12));
    EXPECT_EQ(f.glyphs.at(65).yOffset, 3);
    EXPECT_EQ(f.kerning(65, 66), -2);
    // Kerning depends on the order of the pair; one that is not listed gives 0.
    EXPECT_EQ(f.kerning(66, 65), 0);
}

TEST(BMFont, BrokenFilesAreRefusedOrLenient) {
    // A file needs both a common and a page line to be accepted. Past that, an unclosed quote, a
    // number too large for 32 bits or a kerning entry without numeric ids does not reject it.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"", false},
        {"common lineHeight=10", false}, // no page
        {"page id=0 file=x.png", false}, // no common
        {"common lineHeight=10\npage id=0 file=\"x.png", true},
        {"common lineHeight=10\npage id=0 file=x.png\nchar id=-4 width=-1\nchar id=99999999 x=1\nchar", true},
        {"common lineHeight=99999999999\npage id=0 file=x.png\nkerning first=a second=", true},
    };
    for (const Case& c : cases) {
        BMFontConfiguration f;
        EXPECT_EQ(parse(c.text, f), c.ok) << c.text;
        if (c.ok) {
            // Char lines with a negative id, a huge id or no id at all must add no glyph.
            EXPECT_TRUE(f.glyphs.empty()) << c.text;
        }
    }
}
