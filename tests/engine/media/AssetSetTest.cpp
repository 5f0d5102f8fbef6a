// The asset set a surface takes, and what a picture of the half set answers: its size and its
// sheet's frames in design points, as the full set's, at half the pixels.
#include "engine/platform/AssetSet.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "MediaFixtures.h"
#include "TempDir.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The expected sets fit a view scale that is the smaller of width / 1242 and height / 2208.
// 931x1656 gives 0.7496 and takes the half set; 932x1656 is held to exactly 0.75 by its height and
// takes the full one, so the limit itself belongs to Full.
TEST(AssetSet, TheSurfaceSizeChoosesTheSet) {
    struct Case {
        int width, height;
        AssetSet set;
    } cases[] = {
        {720, 1280, AssetSet::Half},  // a 720-pixel phone
        {414, 736, AssetSet::Half},   // the default headless picture
        {1080, 1920, AssetSet::Full}, // a 1080-pixel phone
        {1242, 2208, AssetSet::Full}, // the design size
        {931, 1656, AssetSet::Half},  // just under 0.75 pixels a point
        {932, 1656, AssetSet::Full},
        {1920, 1080, AssetSet::Half}, // a landscape window shows the design 1080 pixels tall
        {2560, 2880, AssetSet::Full},
    };
    Director* director = Director::getInstance();
    for (const Case& c : cases) {
        director->setFrameSize(c.width, c.height);
        EXPECT_EQ(assetSetForScale(director->getViewScale()), c.set) << c.width << "x" << c.height;
    }
    // The director is one shared instance, so the last frame size would otherwise carry over into
    // later tests.
    director->reset();
}

// Lays out one folder with both sets: full pictures at the top, half ones under half/. pic.png is
// 16 pixels wide in one and 8 in the other, so its pixel width tells which file was loaded.
class HalfSet : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("half"));
        const Image full = media_fixtures::quadrants(16);
        const Image half = media_fixtures::quadrants(8);
        ASSERT_TRUE(writePng(dir.file("pic.png"), 16, 16, full.pixels.data()));
        ASSERT_TRUE(writePng(dir.file("half/pic.png"), 8, 8, half.pixels.data()));
        // Only in the full set.
        ASSERT_TRUE(writePng(dir.file("only.png"), 16, 16, full.pixels.data()));
    }
    // The caches and the director outlive a test, while the folder belongs to the fixture object.
    // Without this a later test could be answered with a picture or scale from this one.
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        Director::getInstance()->reset();
    }
    testing_support::TempDir dir;
};

TEST_F(HalfSet, PicturesAnswerDesignPointsAndTheFullSetFillsGaps) {
    for (AssetSet set : {AssetSet::Full, AssetSet::Half}) {
        SCOPED_TRACE(assetSetName(set));
        // Both rounds ask for the same name, so a texture kept from the full round would hide the
        // half file.
        TextureCache::destroyInstance();
        useAssetSet(set, {dir.path()});
        const bool half = set == AssetSet::Half;
        EXPECT_EQ(Director::getInstance()->getContentScaleFactor(), half ? 0.5f : 1.f);
        Texture2D* pic = TextureCache::getInstance()->addImage("pic.png");
        ASSERT_NE(pic, nullptr);
        // 8 pixels at a scale of 0.5 are 16 points, the same size as 16 pixels at 1.
        EXPECT_EQ(pic->getPixelsWide(), half ? 8 : 16);
        EXPECT_EQ(pic->getContentSize(), Size(16, 16));
        Sprite* sprite = Sprite::create("pic.png");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
        // In the half round this comes from the full folder and must keep its own scale of 1; at
        // 0.5 its 16 pixels would answer 32 points.
        Texture2D* only = TextureCache::getInstance()->addImage("only.png");
        ASSERT_NE(only, nullptr);
        EXPECT_EQ(only->getContentScale(), 1.f) << "the full set's own picture";
        EXPECT_EQ(only->getContentSize(), Size(16, 16));
    }
}

// A half-set sheet counts its page's pixels, halves included; its frames answer the full set's
// points and sample the same part of the page.
TEST_F(HalfSet, SheetFramesAnswerPoints) {
    // Writes a sheet with a single unrotated frame, f.png, on the page pic.png, which the fixture
    // has in both sizes.
    auto sheet = [](const char* rect, const char* offset, const char* source) {
        return std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                           "<key>f.png</key><dict><key>frame</key><string>") +
               rect + "</string><key>offset</key><string>" + offset +
               "</string><key>rotated</key><false/><key>sourceSize</key><string>" + source +
               "</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
               "<key>textureFileName</key><string>pic.png</string></dict></dict></plist>";
    };
    // Each number of the half sheet is half the full one's, so the height 11 becomes 5.5 and the
    // offset -0.5 becomes -0.25. Rounding either while reading would break the expected points.
    media_fixtures::writeFile(dir.file("s.plist"), sheet("{{2,2},{12,11}}", "{1,-0.5}", "{17,15}"));
    media_fixtures::writeFile(dir.file("half/s.plist"), sheet("{{1,1},{6,5.5}}", "{0.5,-0.25}", "{8.5,7.5}"));
    Rect uv[2];
    for (AssetSet set : {AssetSet::Full, AssetSet::Half}) {
        SCOPED_TRACE(assetSetName(set));
        // Frames and textures are both cached by name, so both caches go before the other set is
        // read.
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        useAssetSet(set, {dir.path()});
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("s.plist");
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName("f.png");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), Rect(2, 2, 12, 11));
        EXPECT_EQ(f->getOffset(), Point(1, -0.5f));
        EXPECT_EQ(f->getOriginalSize(), Size(17, 15));
        Sprite* s = Sprite::createWithSpriteFrame(f);
        Vertex q[4];
        s->getQuad(q);
        // Slot 0 holds the full set, slot 1 the half. Two opposite corners of the quad give the
        // sampled area: 2/16 and 1/8 both start at 0.125, and 11/16 and 5.5/8 are both 0.6875
        // high.
        uv[set == AssetSet::Half] = Rect(q[2].u, q[2].v, q[1].u - q[2].u, q[1].v - q[2].v);
    }
    EXPECT_EQ(uv[0], uv[1]) << "the same part of the picture";
}

} // namespace
