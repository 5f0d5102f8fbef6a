/*
 * Draws small solid or four-coloured sprites through the render fixture and checks where their
 * pixels land. Each test builds a tree under the fixture's root, calls draw() and only then reads
 * pixels, so a change to the tree shows after the next draw. Coordinates run upwards from the
 * lower-left corner. The placement tests probe single points just inside and just outside an edge,
 * while the batching and threading tests compare whole pixel buffers of the same scene drawn in
 * different ways.
 */
#include <functional>

#include "RenderFixture.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace media_fixtures;

// An 8 x 8 quadrant sprite scaled 4 times around (50, 50) covers 34..66; each case names where
// its four quadrant colours must land.
TEST_F(RenderTest, PlacementAnchorScaleRotationAndFlips) {
    // The colours name screen corners, not texture corners. Turned 90 degrees clockwise, the red
    // top left quadrant moves to the top right and the blue lower left one takes its place, so
    // that row reads blue, red, white, green.
    struct Case {
        const char* name;
        std::function<void(Sprite*)> setup;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"plain", [](Sprite*) {}, kRed, kGreen, kBlue, kWhite},
        {"flipX", [](Sprite* s) { s->setFlipX(true); }, kGreen, kRed, kWhite, kBlue},
        {"flipY", [](Sprite* s) { s->setFlipY(true); }, kBlue, kWhite, kRed, kGreen},
        {"rotate 90 clockwise", [](Sprite* s) { s->setRotation(90); }, kBlue, kRed, kWhite, kGreen},
        {"scaleX -1", [](Sprite* s) { s->setScaleX(-4); }, kGreen, kRed, kWhite, kBlue},
    };
    for (const Case& c : cases) {
        // Clears the previous case's sprite, which would otherwise still lie under the new one.
        root->removeAllChildren();
        Sprite* s = Sprite::createWithTexture(texture(quadrants(8)));
        s->setPosition(50, 50);
        s->setScale(4);
        // Runs after the common position and scale, so a case can override them: setScaleX(-4)
        // replaces the 4 on the x axis and mirrors the sprite.
        c.setup(s);
        root->addChild(s);
        draw();
        // Each quadrant is 16 pixels wide after scaling (34..50 and 50..66), so points 10 away
        // from the centre stay clear of the edges and of the seam between colours.
        expectAt(40, 60, c.topLeft, c.name);
        expectAt(60, 60, c.topRight, c.name);
        expectAt(40, 40, c.bottomLeft, c.name);
        expectAt(60, 40, c.bottomRight, c.name);
        // 70 is 4 above the top edge at 66, and 30 in the next check is 4 left of the edge at 34.
        expectAt(50, 70, kNone, c.name);
        expectAt(30, 50, kNone, c.name);
    }
    // Anchor (0, 0) puts the lower-left corner at the position.
    root->removeAllChildren();
    // Left unscaled, so the sprite covers x 10..17 and y 20..27 inclusive; the checks take the two
    // opposite corner pixels and the first pixels beyond the left and top edges.
    Sprite* s = Sprite::createWithTexture(texture(quadrants(8)));
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(10, 20);
    root->addChild(s);
    draw();
    expectAt(10, 20, kBlue, "anchor lower-left");
    expectAt(17, 27, kGreen, "anchor upper-right");
    expectAt(9, 20, kNone, "left of it");
    expectAt(10, 28, kNone, "above it");
}

// All parts share one draw, so they are placed far enough apart not to touch, except for the
// overlapping group at (50, 70).
TEST_F(RenderTest, OpacityTintAndZOrder) {
    Sprite* white = Sprite::createWithTexture(texture(solid(10, 10, kWhite)));
    white->setPosition(20, 20);
    white->setColor(Color3B(255, 0, 0));
    root->addChild(white);
    Sprite* faded = Sprite::createWithTexture(texture(solid(10, 10, kWhite)));
    faded->setPosition(50, 20);
    // Opacity 128 of 255 over black turns white into 128 per channel; the result stays opaque
    // because the background is.
    faded->setOpacity(128);
    root->addChild(faded);
    // Parent opacity cascades to a child.
    Node* half = Node::create();
    // The child keeps its own full opacity, so the product is 128 and the green channel comes out
    // as 128.
    half->setOpacity(128);
    half->addChild(Sprite::createWithTexture(texture(solid(10, 10, kGreen))));
    half->setPosition(80, 20);
    root->addChild(half);
    // Higher z on top; negative z below the parent.
    Sprite* low = Sprite::createWithTexture(texture(solid(20, 20, kBlue)));
    // Covers x 40..60 and y 60..80. Children are placed from its lower-left corner at (40, 60), so
    // the red child at (10, 10) is centred on (50, 70) and the green bar at (10, 3) on (50, 63).
    low->setPosition(50, 70);
    Sprite* high = Sprite::createWithTexture(texture(solid(10, 10, kRed)));
    high->setPosition(10, 10);
    low->addChild(high, 1);
    Sprite* under = Sprite::createWithTexture(texture(solid(30, 4, kGreen)));
    under->setPosition(10, 3);
    low->addChild(under, -1);
    root->addChild(low);
    draw();
    dump("opacity_tint_z");
    expectAt(20, 20, kRed, "tinted");
    expectAt(50, 20, Color4B(128, 128, 128, 255), "half opacity over black");
    expectAt(80, 20, Color4B(0, 128, 0, 255), "cascaded opacity");
    expectAt(50, 70, kRed, "z 1 child over its parent");
    // Inside both the parent and the green bar (x 35..65, y 61..65) but below the red child, which
    // starts at y 65. The next point, x 36, is left of the parent, so there the bar shows.
    expectAt(45, 62, kBlue, "parent over z -1 child");
    expectAt(36, 62, kGreen, "z -1 child where the parent is not");
}

// Trimmed and rotated frames come out upright and in place.
TEST_F(RenderTest, TrimmedRotatedAndPartialFrames) {
    // Upright 4 x 8: top red, bottom blue; stored turned clockwise as 8 x 4: left blue, right red.
    Texture2D* stored = texture(makeImage(8, 4, [](int x, int) { return x < 4 ? kBlue : kRed; }));
    // The rectangle gives the upright size, 4 x 8, although the texture holds the picture as 8 x
    // 4; the last argument marks it as stored turned.
    Sprite* rotated = Sprite::createWithSpriteFrame(SpriteFrame::create(stored, Rect(0, 0, 4, 8), true));
    ASSERT_EQ(rotated->getContentSize(), Size(4, 8));
    // Doubled, the sprite covers x 16..24 and y 42..58 around (20, 50). Drawn without turning it
    // would be 16 wide and would colour the point at x 25, which must stay empty.
    rotated->setScale(2);
    rotated->setPosition(20, 50);
    root->addChild(rotated);
    // Trimmed: 28 x 26 of a 32 x 32 image with offset (2, -2): the quad starts at (4, 1).
    Sprite* trimmed = Sprite::createWithSpriteFrame(SpriteFrame::create(
        texture(solid(28, 26, kGreen)), Rect(0, 0, 28, 26), false, Point(2, -2), Size(32, 32)));
    trimmed->setAnchorPoint(Point(0, 0));
    trimmed->setPosition(50, 10);
    // The trimmed margins are halved and then shifted by the offset: (32 - 28) / 2 + 2 = 4 and (32
    // - 26) / 2 - 2 = 1. With the anchor at (50, 10) the quad covers x 54..82 and y 11..37, so 81
    // and 36 are its last pixels.
    EXPECT_EQ(trimmed->getOffsetPosition(), Point(4, 1));
    EXPECT_EQ(trimmed->getContentSize(), Size(32, 32));
    root->addChild(trimmed);
    // A part of a frame: the left half of the quadrants, centred in the untouched content size.
    Sprite* part = Sprite::createWithTexture(texture(quadrants(8)));
    // The third argument keeps the content at 8 x 8 while just 4 x 8 is drawn. Centring leaves a
    // margin of (8 - 4) / 2 = 2 on each side, so the visible part covers x 12..16 of a content box
    // starting at 10.
    part->setTextureRect(Rect(0, 0, 4, 8), false, Size(8, 8));
    part->setAnchorPoint(Point(0, 0));
    part->setPosition(10, 80);
    root->addChild(part);
    draw();
    dump("frames");
    expectAt(20, 56, kRed, "rotated frame top");
    expectAt(20, 43, kBlue, "rotated frame bottom");
    expectAt(25, 50, kNone, "rotated frame keeps its upright width");
    expectAt(54, 11, kGreen, "trimmed quad lower-left");
    expectAt(53, 11, kNone, "trim margin left");
    expectAt(54, 10, kNone, "trim margin below");
    expectAt(81, 36, kGreen, "trimmed quad upper-right");
    expectAt(82, 36, kNone, "trim margin right");
    EXPECT_EQ(part->getContentSize(), Size(8, 8));
    expectAt(12, 86, kRed, "partial rect: left half, centred");
    expectAt(12, 80, kBlue, "partial rect bottom");
    expectAt(11, 84, kNone, "partial rect margin");
    expectAt(16, 84, kNone, "right half not shown");
}

// The same scene with and without batching gives the same pixels; one sheet, one draw call.
TEST_F(RenderTest, BatchingChangesCallsNotPixels) {
    Texture2D* sheet = texture(quadrants(8));
    Texture2D* other = texture(solid(4, 4, kGreen));
    for (int i = 0; i < 40; ++i) {
        // Sprites alternate between the left and right half of the sheet. Different rectangles,
        // angles and opacities must not split the batch as long as the texture is the same.
        Sprite* s = Sprite::createWithTexture(sheet, Rect(float(i % 2) * 4, 0, 4, 8));
        s->setPosition(float(5 + (i * 7) % 90), float(5 + (i * 13) % 90));
        s->setRotation(float(i * 9));
        s->setOpacity(std::uint8_t(150 + i));
        root->addChild(s);
    }
    draw();
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 1u) << "40 sprites of one texture";
    Sprite* between = Sprite::createWithTexture(other);
    between->setPosition(50, 50);
    // Added after the 40 sprites with the same z, so it is drawn after them; the five sprites with
    // z 1 follow. The texture therefore changes twice, which gives three runs.
    root->addChild(between, 0);
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(sheet);
        s->setPosition(float(20 + i * 10), 50);
        root->addChild(s, 1);
    }
    draw();
    // A copy, because the next draw writes to the same surface.
    std::vector<std::uint8_t> batched = surface.getPixels();
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 3u) << "sheet, other, sheet";
    renderer.setBatching(false);
    draw();
    // Without batching each sprite costs one call: 40 + 1 + 5 = 46.
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 46u);
    EXPECT_EQ(surface.getPixels(), batched);
}

// Large batches are drawn in bands by several threads: the pixels do not depend on how many.
TEST_F(RenderTest, BandedDrawingMatchesInlineDrawing) {
    Texture2D* sheet = texture(quadrants(8));
    sheet->setAntiAlias(true);
    // Positions repeat after 100 sprites, so six sprites share each centre. They are translucent
    // (opacity 100 to 249), and the result of blending depends on order, so a band that drew its
    // sprites in another order would change the bytes.
    for (int i = 0; i < 600; ++i) {
        Sprite* s = Sprite::createWithTexture(sheet);
        s->setPosition(float((i * 37) % 100), float((i * 53) % 100));
        s->setRotation(float(i * 7));
        s->setScale(0.5f + float(i % 7) * 0.3f);
        s->setOpacity(std::uint8_t(100 + i % 150));
        root->addChild(s);
    }
    // One thread gives the reference picture, which the other thread counts must match byte for
    // byte.
    surface.setThreadCount(1);
    draw();
    std::vector<std::uint8_t> inlinePixels = surface.getPixels();
    for (unsigned threads : {2u, 3u, 8u}) {
        surface.setThreadCount(threads);
        draw();
        EXPECT_EQ(surface.getPixels(), inlinePixels) << threads << " threads";
    }
}

// An unknown name gives null when a sprite is created, but leaves an existing sprite as it was.
TEST_F(RenderTest, FramesFromTheCacheAndMissingNames) {
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(texture(solid(4, 4, kRed)), Rect(0, 0, 4, 4)), "red.png");
    Sprite* s = Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_EQ(Sprite::create("nothing.png"), nullptr);
    s->setDisplayFrameWithName("nothing.png"); // keeps what it shows
    EXPECT_TRUE(s->isFrameDisplayed(SpriteFrameCache::getInstance()->findSpriteFrame("red.png")));
    // A sprite without texture or frame is still a valid node and may stay in the tree during a
    // draw.
    Sprite* empty = Sprite::create();
    root->addChild(empty);
    draw(); // an empty sprite draws nothing
    expectAt(0, 0, kNone, "empty sprite");
    // The cache outlives the test, so "red.png" would remain visible to later ones.
    SpriteFrameCache::destroyInstance();
}
