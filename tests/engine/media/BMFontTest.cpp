/*
 * Checks the bitmap font parser on hand-written text, on fonts written out in three forms, and on
 * damaged files. A writer turns one font description into text, XML and binary; each is parsed
 * again and compared field by field, so a difference points at the reader of one form. The damaged
 * files start from the same writer's output and are changed at computed byte positions. Those
 * positions depend on the exact block sizes the writer produces, so a change to its layout must be
 * carried over to them.
 */
#include "engine/media/BMFont.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Hands over the string's bytes with their length, so the parser gets no terminating zero to rely
// on, and leaves out the optional reason.
bool parse(const std::string& text, BMFontConfiguration& out) {
    return parseBMFont(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out);
}
} // namespace

// The input mixes CRLF and LF line ends, runs of spaces between fields, a quoted file name with a
// space in it, and an unknown last tag that must not fail the file.
TEST(BMFont, ReadsTagsQuotedValuesAndKerning) {
    BMFontConfiguration f;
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
    // Kerning is directed: only 65 followed by 66 was given, and a pair without an entry answers
    // 0.
    EXPECT_EQ(f.kerning(66, 65), 0);
}

// A common line and a page line are enough for a file to be accepted. Past that, damage is
// tolerated: an unclosed quote, a number too large for an int, letters where a number belongs, or
// a tag with no fields.
TEST(BMFont, BrokenFilesAreRefusedOrLenient) {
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
            // The ids -4 and 99999999 lie outside the Unicode range, which ends at 1114111, and
            // the last char has no id, so none of them may leave a glyph.
            EXPECT_TRUE(f.glyphs.empty()) << c.text;
        }
    }
}

namespace {

// One font written in the three forms generators use, each from the same description: text lines,
// XML, and binary blocks (version 3) laid out byte by byte.
struct FontForms {
    std::string text, xml;
    std::vector<std::uint8_t> binary;
};

// Low byte first. Negative values come out in two's complement: -3 is written as FD FF, which the
// reader must sign-extend for offsets and kerning.
void put16(std::vector<std::uint8_t>& b, int v) {
    b.push_back(std::uint8_t(v & 0xFF));
    b.push_back(std::uint8_t((v >> 8) & 0xFF));
}
// The low half goes first, so 0x1F600 becomes 00 F6 01 00.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}
// A block is a type byte, a 32-bit length and the body. The length counts the body alone, so each
// block takes 5 bytes more than it states.
void block(std::vector<std::uint8_t>& out, int type, const std::vector<std::uint8_t>& body) {
    out.push_back(std::uint8_t(type));
    put32(out, std::uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// Glyph coordinates are cut to whole numbers and page names go in unescaped, so a font passed here
// needs whole-pixel rects and names without quotes or XML special characters.
FontForms forms(const BMFontConfiguration& f) {
    FontForms out;
    std::string chars, kerns, xchars, xkerns;
    for (const auto& [id, g] : f.glyphs) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=%d chnl=15",
                      id, int(g.rect.origin.x), int(g.rect.origin.y), int(g.rect.size.width),
                      int(g.rect.size.height), g.xOffset, g.yOffset, g.xAdvance, g.page);
        chars += std::string("char ") + line + "\n";
        std::string quoted;
        // Turns x=1 y=2 into x="1" y="2", since XML wants its values quoted. The inner loop stops
        // on the last character of a value, so the outer step moves on to the space after it. This
        // works because no value here contains a space.
        for (const char* p = line; *p; ++p) {
            if (*p == '=') {
                quoted += "=\"";
                while (p[1] && p[1] != ' ')
                    quoted += *++p;
                quoted += '"';
            } else {
                quoted += *p;
            }
        }
        xchars += "    <char " + quoted + "/>\n";
    }
    for (const auto& [pair, amount] : f.kernings) {
        // A kerning key packs the first character into the upper 32 bits and the second into the
        // lower: (65 << 32) | 86 is written as first=65 second=86.
        const std::string first = std::to_string(pair >> 32), second = std::to_string(pair & 0xFFFFFFFFu);
        kerns += "kerning first=" + first + " second=" + second + " amount=" + std::to_string(amount) + "\n";
        xkerns += "    <kerning first=\"" + first + "\" second=\"" + second + "\" amount=\"" +
                  std::to_string(amount) + "\"/>\n";
    }
    const std::string common = "lineHeight=" + std::to_string(f.lineHeight) +
                               " base=" + std::to_string(f.base) + " scaleW=" + std::to_string(f.scaleW) +
                               " scaleH=" + std::to_string(f.scaleH) +
                               " pages=" + std::to_string(f.pages.size()) + " packed=0";
    std::string pages, xpages;
    for (const auto& [id, file] : f.pages) {
        pages += "page id=" + std::to_string(id) + " file=\"" + file + "\"\n";
        xpages += "    <page id=\"" + std::to_string(id) + "\" file=\"" + file + "\" />\n";
    }
    out.text =
        "info face=\"Fixture\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
        "padding=0,0,0,0 spacing=1,1 outline=0\ncommon " +
        common + "\n" + pages + "chars count=" + std::to_string(f.glyphs.size()) + "\n" + chars +
        "kernings count=" + std::to_string(f.kernings.size()) + "\n" + kerns;
    std::string xcommon;
    // The same quoting as for the characters, so that the text and XML forms share one common
    // string and cannot drift apart.
    for (std::size_t i = 0; i < common.size(); ++i) {
        xcommon += common[i];
        if (common[i] == '=') {
            xcommon += '"';
            while (i + 1 < common.size() && common[i + 1] != ' ')
                xcommon += common[++i];
            xcommon += '"';
        }
    }
    out.xml = "<?xml version=\"1.0\"?>\n<font>\n  <info face=\"Fixture\" size=\"32\" bold=\"0\" italic=\"0\" "
              "charset=\"\" "
              "unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" "
              "outline=\"0\"/>\n"
              "  <common " +
              xcommon + "/>\n  <pages>\n" + xpages + "  </pages>\n  <chars count=\"" +
              std::to_string(f.glyphs.size()) + "\">\n" + xchars + "  </chars>\n  <kernings count=\"" +
              std::to_string(f.kernings.size()) + "\">\n" + xkerns + "  </kernings>\n</font>\n";

    std::vector<std::uint8_t>& b = out.binary;
    b = {'B', 'M', 'F', 3};
    // The body is 2 bytes of size, 12 fixed bytes and the name with its closing zero, 8 bytes: 22
    // in all. The damaged-file test counts on that number to find the next block.
    std::vector<std::uint8_t> info;
    put16(info, 32);
    info.insert(info.end(), {0x02, 0, 100, 0, 1, 0, 0, 0, 0, 1, 1, 0});
    for (char c : std::string("Fixture"))
        info.push_back(std::uint8_t(c));
    info.push_back(0);
    block(b, 1, info);
    // Five 16-bit values and five single bytes make the 15 bytes of this block.
    std::vector<std::uint8_t> common15;
    for (int v : {f.lineHeight, f.base, f.scaleW, f.scaleH, int(f.pages.size())})
        put16(common15, v);
    common15.insert(common15.end(), {0, 0, 4, 4, 4});
    block(b, 2, common15);
    // Only the names are stored, each closed by a zero. No id is written, so a page's place in the
    // list has to stand for it, and ids must run from 0 without gaps.
    std::vector<std::uint8_t> names;
    for (const auto& [id, file] : f.pages) {
        names.insert(names.end(), file.begin(), file.end());
        names.push_back(0);
    }
    block(b, 3, names);
    // Each record is 20 bytes: 4 for the id, 14 for seven 16-bit values, then one each for page
    // and channel. The page must therefore fit a byte.
    std::vector<std::uint8_t> glyphs;
    for (const auto& [id, g] : f.glyphs) {
        put32(glyphs, id);
        for (int v : {int(g.rect.origin.x), int(g.rect.origin.y), int(g.rect.size.width),
                      int(g.rect.size.height), g.xOffset, g.yOffset, g.xAdvance})
            put16(glyphs, v);
        glyphs.push_back(std::uint8_t(g.page));
        glyphs.push_back(15);
    }
    block(b, 4, glyphs);
    // Without kerning the block is left out entirely, which makes the characters the last block of
    // the file. The damaged-file test relies on this when it cuts or extends the end.
    if (!f.kernings.empty()) {
        std::vector<std::uint8_t> pairs;
        for (const auto& [pair, amount] : f.kernings) {
            put32(pairs, std::uint32_t(pair >> 32));
            put32(pairs, std::uint32_t(pair & 0xFFFFFFFFu));
            put16(pairs, amount);
        }
        block(b, 5, pairs);
    }
    return out;
}

// Takes the first font as the expected one. Equal glyph counts, with each glyph of the first found
// in the second, mean that neither has an extra one. The key is checked before at(), which would
// throw on a missing glyph. A failed ASSERT leaves only this helper, and the calling test goes on.
void expectSameFont(const BMFontConfiguration& a, const BMFontConfiguration& b, const std::string& what) {
    EXPECT_EQ(a.lineHeight, b.lineHeight) << what;
    EXPECT_EQ(a.base, b.base) << what;
    EXPECT_EQ(a.scaleW, b.scaleW) << what;
    EXPECT_EQ(a.scaleH, b.scaleH) << what;
    EXPECT_EQ(a.pages, b.pages) << what;
    EXPECT_EQ(a.kernings, b.kernings) << what;
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size()) << what;
    for (const auto& [id, g] : a.glyphs) {
        ASSERT_TRUE(b.glyphs.count(id)) << what << ": glyph " << id;
        const BMGlyph& h = b.glyphs.at(id);
        EXPECT_TRUE(g.rect == h.rect && g.xOffset == h.xOffset && g.yOffset == h.yOffset &&
                    g.xAdvance == h.xAdvance && g.page == h.page)
            << what << ": glyph " << id;
    }
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the font comes back as the parser left it, so the comparisons that follow may fail too.
BMFontConfiguration parsed(const std::uint8_t* data, std::size_t size, const std::string& what) {
    BMFontConfiguration f;
    std::string why;
    EXPECT_TRUE(parseBMFont(data, size, f, &why)) << what << ": " << why;
    return f;
}

} // namespace

// Two pages, glyphs past the basic plane, negative offsets and kerning both ways, and the shipped
// font: the XML and binary forms read glyph for glyph as the text form does.
TEST(BMFont, TextXmlAndBinaryFormsReadAlike) {
    BMFontConfiguration small;
    small.lineHeight = 40;
    small.base = 31;
    small.scaleW = 128;
    small.scaleH = 64;
    small.pages = {{0, "fixture_0.png"}, {1, "fixture_1.png"}};
    auto glyph = [](int x, int y, int w, int h, int xo, int yo, int xa, int page) {
        BMGlyph g;
        g.rect = Rect(float(x), float(y), float(w), float(h));
        g.xOffset = xo, g.yOffset = yo, g.xAdvance = xa, g.page = page;
        return g;
    };
    // The space has an empty rect but still advances by 9. The offsets -1 and -2 test signed
    // reading, and 0x1F600 does not fit 16 bits, so a reader that shortens ids would lose it.
    small.glyphs = {{32, glyph(0, 0, 0, 0, 0, 0, 9, 0)},
                    {65, glyph(1, 2, 20, 26, -1, 5, 19, 0)},
                    {86, glyph(23, 2, 21, 26, -2, 5, 18, 0)},
                    {0x4E2D, glyph(0, 0, 30, 31, 1, 0, 32, 1)},
                    {0x1F600, glyph(31, 0, 30, 30, 0, 1, 31, 1)}};
    // The two orders of 65 and 86 have different amounts, so a reader that swaps first and second
    // is caught.
    small.kernings = {{(std::uint64_t(65) << 32) | 86, -3},
                      {(std::uint64_t(86) << 32) | 65, -2},
                      {(std::uint64_t(0x4E2D) << 32) | 65, 4}};
    std::vector<BMFontConfiguration> fonts{small};
    std::ifstream shipped(std::string(SWINGSHOT_ASSETS_DIR) + "/art_0.fnt", std::ios::binary);
    const std::string art((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    // When the shipped font cannot be read, the string stays empty and the test runs on the small
    // font alone.
    if (!art.empty())
        fonts.push_back(parsed(reinterpret_cast<const std::uint8_t*>(art.data()), art.size(), "art_0.fnt"));
    for (const BMFontConfiguration& font : fonts) {
        const FontForms f = forms(font);
        const BMFontConfiguration text =
            parsed(reinterpret_cast<const std::uint8_t*>(f.text.data()), f.text.size(), "text");
        // The text form is checked against the description first; the other two are then compared
        // with what the text form gave.
        expectSameFont(font, text, "text");
        expectSameFont(text, parsed(reinterpret_cast<const std::uint8_t*>(f.xml.data()), f.xml.size(), "XML"),
                       "XML");
        expectSameFont(text, parsed(f.binary.data(), f.binary.size(), "binary"), "binary");
        // Goes through the lookup rather than the stored map: -3 for the small font.
        EXPECT_EQ(text.kerning(65, 86), font.kerning(65, 86));
    }
}

// Each refusal must give its own reason and leave the font without glyphs or pages.
TEST(BMFont, BadFilesOfEachFormSayWhatIsWrong) {
    BMFontConfiguration font;
    font.lineHeight = 10;
    font.pages = {{0, "p.png"}};
    BMGlyph g;
    g.rect = Rect(0, 0, 4, 4);
    font.glyphs = {{65, g}};
    // With one glyph, no kerning and the page name p.png, the file is 4 bytes of header, then
    // blocks of 27, 20, 11 and 25 bytes with their headers. The common block thus starts at 31 and
    // the characters at 62, where the type byte stands; the length follows one byte later.
    const FontForms good = forms(font);
    // The binary form's blocks, after "BMF" and the version: info, common, pages, chars.
    const std::size_t commonAt = 4 + 5 + 22, charsAt = commonAt + 5 + 15 + 5 + 6;
    // Works on a fresh copy each time, so no change reaches the next case, and returns a string so
    // that binary cases fit the same table as the text ones.
    auto edited = [&](std::function<void(std::vector<std::uint8_t>&)> edit) {
        std::vector<std::uint8_t> b = good.binary;
        edit(b);
        return std::string(b.begin(), b.end());
    };
    std::string xmlWithoutCommon = good.xml;
    // Cuts from the common element up to the pages element. What remains is still well-formed, so
    // the missing element is reported and not a syntax error.
    xmlWithoutCommon.erase(xmlWithoutCommon.find("<common"),
                           xmlWithoutCommon.find("<pages") - xmlWithoutCommon.find("<common"));
    const struct {
        std::string bytes;
        // A part of the expected message, not the whole of it.
        const char* says;
    } cases[] = {
        {"page id=0 file=x.png\nchar id=65", "no common line"},
        {"common lineHeight=4\n", "no page line"},
        {good.xml.substr(0, good.xml.size() - 10), "not well-formed XML"},
        {xmlWithoutCommon, "no <common> element"},
        {"<?xml version=\"1.0\"?><fonts><common lineHeight=\"3\"/></fonts>", "XML without a <font> element"},
        {edited([](std::vector<std::uint8_t>& b) { b[3] = 2; }), "version 2"},
        {edited([&](std::vector<std::uint8_t>& b) { b[commonAt + 1] = 14; }), "common block of 14 bytes"},
        {edited([&](std::vector<std::uint8_t>& b) { b.resize(b.size() - 3); }),
         "chars block of 20 bytes runs past the end"},
        {edited([&](std::vector<std::uint8_t>& b) {
             // Only the low byte of the length changes, from 20 to 21. The added byte keeps the
             // block inside the file, so the check on the record size has to answer, not the one
             // for running past the end.
             b[charsAt + 1] = 21;
             b.push_back(0);
         }),
         "chars block of 21 bytes (20 bytes a character expected)"},
        {edited([&](std::vector<std::uint8_t>& b) { b.resize(commonAt); }), "without a common block"},
    };
    for (const auto& c : cases) {
        BMFontConfiguration f;
        std::string why;
        EXPECT_FALSE(
            parseBMFont(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), f, &why))
            << c.says;
        EXPECT_NE(why.find(c.says), std::string::npos) << "said \"" << why << "\", not \"" << c.says << "\"";
        // In the cases that damage the characters, the page names stand earlier in the file, so a
        // parser that filled the result as it read would leave them behind.
        EXPECT_TRUE(f.glyphs.empty() && f.pages.empty()) << c.says;
    }
}
