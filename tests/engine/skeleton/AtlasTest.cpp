/*
 * Feeds atlas text to the parser and checks the pages and regions that come out. One atlas is
 * written in two syntaxes and must give identical results, a table of damaged texts shows which
 * regions survive, and a missing file must give null. LogCapture sits inside the loop over damaged
 * texts, so its line count belongs to one case at a time.
 */
#include <gtest/gtest.h>

#include "SkeletonFixture.h"
#include "engine/skeleton/Atlas.h"

using engine::Atlas;
using engine::AtlasRegion;
using skeleton_test::LogCapture;

namespace {

// Here position, size, original size and offset have a line of their own, and a blank line ends a
// page. The three regions cover a trimmed image (20 x 10 cut from 24 x 16), a turned one with an
// index, and one that fills a second page of another size.
const char* kOldSyntax = "\n"
                         "page.png\n"
                         "size: 128,64\n"
                         "format: RGBA8888\n"
                         "filter: Linear,Linear\n"
                         "repeat: none\n"
                         "plain\n"
                         "  rotate: false\n"
                         "  xy: 2, 4\n"
                         "  size: 20, 10\n"
                         "  orig: 24, 16\n"
                         "  offset: 1, 2\n"
                         "  index: -1\n"
                         "turned\n"
                         "  rotate: true\n"
                         "  xy: 64, 0\n"
                         "  size: 30, 10\n"
                         "  orig: 30, 10\n"
                         "  offset: 0, 0\n"
                         "  index: 3\n"
                         "\n"
                         "second.png\n"
                         "size: 32,32\n"
                         "format: RGBA8888\n"
                         "filter: Nearest,Nearest\n"
                         "repeat: none\n"
                         "other\n"
                         "  rotate: false\n"
                         "  xy: 0, 0\n"
                         "  size: 32, 32\n"
                         "  orig: 32, 32\n"
                         "  offset: 0, 0\n"
                         "  index: -1\n";

// The same atlas in shorter form: bounds joins xy and size, offsets joins offset and orig, and
// rotation is given in degrees. Lines left out must fall back to defaults. "turned" has no offsets
// here, yet its original width is still expected to be 30, the width in its bounds.
const char* kNewSyntax = "page.png\n"
                         "\tsize: 128, 64\n"
                         "\tfilter: Linear, Linear\n"
                         "\tpma: true\n"
                         "plain\n"
                         "\tbounds: 2, 4, 20, 10\n"
                         "\toffsets: 1, 2, 24, 16\n"
                         "turned\n"
                         "\tbounds: 64, 0, 30, 10\n"
                         "\trotate: 90\n"
                         "\tindex: 3\n"
                         "\n"
                         "second.png\n"
                         "\tsize: 32, 32\n"
                         "other\n"
                         "\tbounds: 0, 0, 32, 32\n";

} // namespace

// Both syntaxes describe the same three regions on two pages.
TEST(Atlas, OldAndNewSyntaxReadTheSameRegions) {
    for (const char* text : {kOldSyntax, kNewSyntax}) {
        // Comparing pointers is enough, since the loop variable holds one of these two very
        // pointers.
        SCOPED_TRACE(text == kOldSyntax ? "old syntax" : "new syntax");
        Atlas* atlas = Atlas::createWithText(text, "dir", "test.atlas");
        // The size checks are assertions because the lines after them index into the pages or
        // depend on the regions being there.
        ASSERT_EQ(atlas->getPages().size(), 2u);
        // The directory passed to createWithText is joined in front of the page name with a slash.
        EXPECT_EQ(atlas->getPages()[0].path, "dir/page.png");
        EXPECT_EQ(atlas->getPages()[0].width, 128);
        EXPECT_EQ(atlas->getPages()[1].height, 32);
        ASSERT_EQ(atlas->getRegions().size(), 3u);

        const AtlasRegion* plain = atlas->findRegion("plain");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->page, 0);
        EXPECT_EQ(plain->x, 2);
        EXPECT_EQ(plain->y, 4);
        EXPECT_EQ(plain->width, 20);
        EXPECT_EQ(plain->height, 10);
        EXPECT_EQ(plain->originalWidth, 24);
        EXPECT_EQ(plain->originalHeight, 16);
        EXPECT_EQ(plain->offsetX, 1);
        EXPECT_EQ(plain->offsetY, 2);
        // Texture coordinates are pixel edges divided by the page size, 128 x 64. The right edge
        // is 2 + 20 = 22 and the lower edge 4 + 10 = 14.
        EXPECT_FLOAT_EQ(plain->u, 2.f / 128);
        EXPECT_FLOAT_EQ(plain->v, 4.f / 64);
        EXPECT_FLOAT_EQ(plain->u2, 22.f / 128);
        EXPECT_FLOAT_EQ(plain->v2, 14.f / 64);

        // Stored sideways: the footprint is 10 wide and 30 high.
        const AtlasRegion* turned = atlas->findRegion("turned");
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->degrees, 90);
        EXPECT_EQ(turned->index, 3);
        EXPECT_EQ(turned->originalWidth, 30);
        // The right edge is 64 + 10 = 74, because the stored height runs across the page, and the
        // lower edge is 0 + 30. The region's own sizes still describe the upright image.
        EXPECT_FLOAT_EQ(turned->u2, 74.f / 128);
        EXPECT_FLOAT_EQ(turned->v2, 30.f / 64);

        const AtlasRegion* other = atlas->findRegion("other");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->page, 1);
        // The divisor must be the region's own page: 32 / 32 gives 1, while the first page's width
        // would give 0.25.
        EXPECT_FLOAT_EQ(other->u2, 1.f);
    }
}

// Hostile or broken text loads what is sound, reports once and never crashes.
TEST(Atlas, BadTextKeepsTheSoundRegionsAndReportsOnce) {
    // The last field is the number of regions expected to survive the text.
    struct Case {
        const char* name;
        const char* text;
        std::size_t regions;
    };
    // A bad region is dropped alone: in "absurd size" the width exceeds a 32-bit int, so "big"
    // goes while "ok" after it stays. A page without a size does not cost its region, but a
    // missing or unreadable size, a negative position or a 45 degree turn does.
    const Case cases[] = {
        {"empty", "", 0},
        {"entries before a page", "size: 1,1\nxy: 1,1\n", 0},
        {"absurd size",
         "p.png\nsize: 64,64\nbig\n  xy: 0, 0\n  size: 99999999999, 5\nok\n  xy: 0,0\n  size: 4,4\n", 1},
        {"negative position", "p.png\nsize: 64,64\nneg\n  xy: -5, 0\n  size: 4, 4\n", 0},
        {"garbage numbers", "p.png\nsize: 64,64\nr\n  xy: a, b\n  size: 4\n", 0},
        {"truncated", "p.png\nsize: 64,64\nr\n  xy: 1,", 0},
        {"odd rotation", "p.png\nsize: 64,64\nr\n  bounds: 0,0,4,4\n  rotate: 45\n", 0},
        {"no page size", "p.png\nr\n  xy: 0,0\n  size: 4,4\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Atlas* atlas = Atlas::createWithText(c.text, "", "bad.atlas");
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getRegions().size(), c.regions);
        // This is an upper limit, so a case may also load without a report.
        EXPECT_LE(log.lines.size(), 1u);
    }
}

// Unlike bad text, which still gives an atlas object, a file that cannot be read gives null.
TEST(Atlas, MissingFileIsReportedAndNull) {
    LogCapture log;
    EXPECT_EQ(Atlas::createWithFile("/nonexistent/none.atlas"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}
