// Fonts whose glyphs sit on several pages, and pages stored as one grey channel.
#include "RenderFixture.h"
#include "TempDir.h"
#include "engine/media/BMFont.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace media_fixtures;

// Checks how bitmap font labels pick and read their page textures. The tests write small PNG pages
// and a .fnt description into a temporary directory, build a label through place(), and then
// sample drawn pixels or compare texture pointers. Page files have to exist before place() is
// called, since creating the label loads the font by name.
class BitmapFontPages : public RenderTest {
protected:
    BitmapFontPages() { FileUtils::getInstance()->setSearchPaths({dir.path() + "/"}); }
    // This body runs before dir is destroyed. Emptying both shared caches keeps one test's fonts
    // and textures out of the next, which the texture count in the last test relies on.
    ~BitmapFontPages() override {
        TextureCache::destroyInstance();
        purgeBMFontCache();
    }
    // The lower-left anchor at (10, 10) makes sample points easy to derive: a texel column c of
    // the first glyph lands at x = 10 + c.
    LabelBMFont* place(const char* text, const char* font) {
        LabelBMFont* l = LabelBMFont::create(text, font);
        l->setAnchorPoint(Point(0, 0));
        l->setPosition(10, 10);
        root->addChild(l);
        return l;
    }
    testing_support::TempDir dir;
};

TEST_F(BitmapFontPages, EachGlyphDrawsFromThePageItNames) {
    ASSERT_TRUE(writePng(dir.file("red.png"), 8, 8, solid(8, 8, kRed).pixels.data()));
    ASSERT_TRUE(writePng(dir.file("green.png"), 8, 8, solid(8, 8, kGreen).pixels.data()));
    // The same rectangle on two pages: only the page tells the glyphs apart.
    writeFile(dir.file("two.fnt"),
              "common lineHeight=8 base=7 scaleW=8 scaleH=8 pages=2\n"
              "page id=0 file=\"red.png\"\npage id=1 file=\"green.png\"\n"
              "char id=65 x=0 y=0 width=6 height=6 xoffset=0 yoffset=1 xadvance=7 page=0\n"
              "char id=66 x=0 y=0 width=6 height=6 xoffset=0 yoffset=1 xadvance=7 page=1\n");
    // The second A forces a return to page 0 after page 1. With an advance of 7 the glyphs start
    // at x = 10, 17 and 24, so each sample below lies two pixels inside its glyph.
    LabelBMFont* l = place("ABA", "two.fnt");
    ASSERT_NE(l->getPageTexture(1), nullptr);
    EXPECT_NE(l->getPageTexture(0), l->getPageTexture(1));
    draw();
    dump("bmfont_pages");
    expectAt(12, 13, kRed, "A from page 0");
    expectAt(19, 13, kGreen, "B from page 1");
    expectAt(26, 13, kRed, "A after B");
}

TEST_F(BitmapFontPages, AGreyPageIsCoverageOverWhatLiesBehind) {
    // Columns 0-3 full coverage, 4-7 half, 8-11 none.
    std::vector<std::uint8_t> grey(12 * 8);
    // Every row is alike, so the result doesn't depend on which way up the rows are read.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            grey[std::size_t(y) * 12 + x] = x < 4 ? 255 : x < 8 ? 128 : 0;
    writeBytes(dir.file("grey.png"), greyPng(12, 8, grey));
    writeFile(dir.file("grey.fnt"),
              "common lineHeight=8 base=7 scaleW=12 scaleH=8 pages=1 packed=0 alphaChnl=0 "
              "redChnl=4 greenChnl=4 blueChnl=4\npage id=0 file=\"grey.png\"\n"
              "char id=71 x=0 y=0 width=12 height=8 xoffset=0 yoffset=0 xadvance=12 page=0\n");
    // Added before the label so that it is drawn beneath it.
    Sprite* back = Sprite::createWithTexture(texture(solid(40, 40, kBlue)));
    back->setAnchorPoint(Point(0, 0));
    root->addChild(back);
    LabelBMFont* l = place("G", "grey.fnt");
    draw();
    dump("bmfont_grey");
    expectAt(11, 13, kWhite, "full coverage");
    // White at coverage 128 gives 128 in red and green, while blue gets 128 + 255 * 127 / 255 =
    // 255.
    expectAt(15, 13, Color4B(128, 128, 255, 255), "half coverage over blue");
    expectAt(19, 13, kBlue, "no coverage: the background shows");
    // Elsewhere the picture is still the grey one it is.
    Texture2D* plain = TextureCache::getInstance()->addImage("grey.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, l->getTexture());
    // Texel 11 has grey 0, so its alpha would be 0 if the picture were read as coverage.
    EXPECT_EQ(plain->getPixels()[11 * 4 + 3], 255) << "opaque as a plain picture";
}

TEST_F(BitmapFontPages, ColourPagesAreTheSameTextureAsThePlainPicture) {
    ASSERT_TRUE(writePng(dir.file("red.png"), 8, 8, solid(8, 8, kRed).pixels.data()));
    writeFile(dir.file("one.fnt"),
              "common lineHeight=8 base=7 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"red.png\"\n"
              "char id=65 x=0 y=0 width=6 height=6 xoffset=0 yoffset=1 xadvance=7 page=0\n");
    LabelBMFont* l = place("A", "one.fnt");
    EXPECT_EQ(l->getTexture(), TextureCache::getInstance()->addImage("red.png"));
    // A count of one shows that the label and addImage share a single cache entry.
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);
}
