/*
 * Draws small node trees onto a software surface and checks single pixels, along with the layout
 * and state the nodes report. The usual path is to build nodes, hang them under root, call draw()
 * and probe points on both sides of an edge, so that a shape that is too big fails as surely as
 * one that is absent. Fixture members are fresh for each test, but the file search paths, the
 * texture and font caches and the random seed are process-wide. Tests that fill a cache or seed
 * the generator therefore undo that at their end.
 */
#include <cstdlib>

#include "RenderFixture.h"
#include "TempDir.h"
#include "engine/media/FontCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/scene/ClippingRegion.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace media_fixtures;

namespace {
// Anchoring at (0, 0) makes x, y the lower-left corner, so a block covers x .. x + w and y .. y +
// h in its parent's space and expected pixels can be read off the arguments.
Sprite* block(int w, int h, Color4B c, float x, float y) {
    Sprite* s = Sprite::createWithTexture(texture(solid(w, h, c)));
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(x, y);
    return s;
}
} // namespace

TEST_F(RenderTest, ClippingRegionsIntersectAndRendererStatesReplace) {
    // In root space outer covers 10 .. 50 on both axes. Inner is its child, so its rect starts at
    // 10 + 20 and covers 30 .. 70, leaving 30 .. 50 for the two together. The red block spans 0 ..
    // 100 there, so the clips alone decide where red ends.
    ClippingRegion* outer = ClippingRegion::create(Rect(0, 0, 40, 40));
    outer->setPosition(10, 10);
    ClippingRegion* inner = ClippingRegion::create(Rect(20, 20, 40, 40));
    inner->addChild(block(100, 100, kRed, -10, -10));
    outer->addChild(inner);
    root->addChild(outer);
    // Scaled parent: the clip follows the node's world transform.
    Node* scaled = Node::create();
    scaled->setScale(2);
    scaled->setPosition(60, 60);
    // Scale 2 from (60, 60) turns this 5 x 5 clip into 60 .. 70 on the surface. Pixel 69 is the
    // last one inside, while an unscaled clip would have ended at 65.
    ClippingRegion* small = ClippingRegion::create(Rect(0, 0, 5, 5));
    small->addChild(block(50, 50, kGreen, 0, 0));
    scaled->addChild(small);
    root->addChild(scaled);
    draw();
    dump("clipping");
    expectAt(31, 31, kRed, "inside both");
    expectAt(49, 49, kRed, "inside both, corner");
    expectAt(29, 35, kNone, "outside inner");
    expectAt(51, 35, kNone, "outside outer");
    expectAt(69, 69, kGreen, "scaled clip");
    expectAt(71, 65, kNone, "beyond the scaled clip");

    // The two rects are disjoint, so an intersecting push would leave an empty clip; getting the
    // second rect back proves it replaced the first. pushNoClip takes a place on the stack too,
    // which is why three pops balance the three pushes and two of them bring back the first rect.
    renderer.beginFrame();
    renderer.pushClip(Rect(0, 0, 10, 10));
    renderer.pushClipReplace(Rect(50, 50, 10, 10));
    EXPECT_EQ(renderer.currentClip(), Rect(50, 50, 10, 10));
    renderer.pushNoClip();
    EXPECT_FALSE(renderer.isClipping());
    renderer.popClip();
    renderer.popClip();
    EXPECT_EQ(renderer.currentClip(), Rect(0, 0, 10, 10));
    renderer.popClip();
    renderer.endFrame();
}

TEST_F(RenderTest, RenderTextureReadsBackBottomRowFirst) {
    RenderTexture* rt = RenderTexture::create(16, 8);
    ASSERT_NE(rt, nullptr);
    // The node is visited directly and never gets a parent, so the test holds its own reference
    // until the pixels are checked.
    Sprite* s = block(8, 4, kRed, 0, 0); // lower-left quarter
    s->retain();
    rt->beginWithClear(Color4B(0, 0, 0, 0));
    rt->visitNode(s);
    rt->end();
    std::vector<std::uint8_t> px = rt->readPixels();
    ASSERT_EQ(px.size(), 16u * 8u * 4u);
    // Four bytes per pixel in rows of 16, with y counted from the bottom. With the top row first,
    // (0, 0) would be transparent and (0, 4) red, the reverse of what is expected below.
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &px[(std::size_t(y) * 16 + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(near(pixel(0, 0), kRed)) << str(pixel(0, 0));
    EXPECT_TRUE(near(pixel(7, 3), kRed));
    EXPECT_TRUE(near(pixel(8, 0), Color4B(0, 0, 0, 0))) << "transparent outside";
    EXPECT_TRUE(near(pixel(0, 4), Color4B(0, 0, 0, 0)));
    s->release();
    // The result draws as a sprite.
    rt->setAnchorPoint(Point(0, 0));
    // The red part now covers x 50 .. 58 and y 50 .. 54, so x = 60 falls on the texture but in its
    // transparent half.
    rt->setPosition(50, 50);
    root->addChild(rt);
    draw();
    expectAt(51, 51, kRed, "render texture as sprite");
    expectAt(60, 51, kNone, "its transparent part");
    EXPECT_EQ(RenderTexture::create(0, 5), nullptr);
}

TEST_F(RenderTest, DrawNodeShapes) {
    DrawNode* d = DrawNode::create();
    Point square[4] = {Point(10, 10), Point(30, 10), Point(30, 30), Point(10, 30)};
    d->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 2.f, Color4F(0, 0, 1, 1));
    // Probes are pixel centres: (70, 78) lies about 8.5 from the dot's centre, within the radius
    // of 10, and (70, 82) about 12.5, beyond it.
    d->drawDot(Point(70, 70), 10, Color4F(0, 1, 0, 1));
    d->drawSegment(Point(50, 10), Point(90, 10), 2, Color4F(1, 1, 1, 1));
    root->addChild(d);
    draw();
    dump("drawnode");
    expectAt(20, 20, kRed, "polygon fill");
    expectAt(10, 20, kBlue, "polygon border");
    expectAt(70, 70, kGreen, "dot centre");
    expectAt(70, 78, kGreen, "dot edge");
    expectAt(70, 82, kNone, "beyond the dot");
    expectAt(70, 10, kWhite, "segment");
    expectAt(70, 13, kNone, "beside the segment");
    // The node stays in the tree, so a blank pixel after the second draw needs both the shapes
    // dropped and the surface cleared for the new frame.
    d->clear();
    draw();
    expectAt(20, 20, kNone, "cleared");
}

TEST_F(RenderTest, ViewTransformLetterBoxesTheDesign) {
    // A 100 x 100 design in a 200 x 100 surface: scale 1, bars of 50 pixels left and right.
    SoftwareBackend wide(200, 100);
    renderer.setBackend(&wide);
    root->addChild(block(100, 100, kWhite, 0, 0));
    draw();
    EXPECT_TRUE(near(wide.pixelAt(49, 50), kBlack));
    EXPECT_TRUE(near(wide.pixelAt(50, 50), kWhite));
    EXPECT_TRUE(near(wide.pixelAt(149, 50), kWhite));
    EXPECT_TRUE(near(wide.pixelAt(150, 50), kBlack));
    // Design y up: design (0, 0) is the bottom-left pixel of the design area.
    EXPECT_EQ(wide.getViewTransform().apply(Point(0, 0)), Point(50, 100));
    // The renderer holds a pointer to the backend and outlives the local surface, so it is pointed
    // back at the fixture's own before this one goes out of scope.
    renderer.setBackend(&surface);
}

TEST_F(RenderTest, BitmapFontLabelsLayOutWithKerning) {
    testing_support::TempDir dir;
    FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    // Glyph A: a 4 x 6 red box; glyph B: a 4 x 6 green box; advance 5, kerning A->B -1.
    engine::Image page =
        makeImage(16, 8, [](int x, int) { return x < 4 ? kRed : (x < 8 ? kGreen : Color4B()); });
    ASSERT_TRUE(writePng(dir.file("f.png"), 16, 8, page.pixels.data()));
    writeFile(dir.file("f.fnt"),
              "info face=\"t\" size=8\ncommon lineHeight=8 base=7 scaleW=16 scaleH=8 pages=1\n"
              "page id=0 file=\"f.png\"\n"
              "char id=65 x=0 y=0 width=4 height=6 xoffset=0 yoffset=1 xadvance=5 page=0\n"
              "char id=66 x=4 y=0 width=4 height=6 xoffset=0 yoffset=1 xadvance=5 page=0\n"
              "kernings count=1\nkerning first=65 second=66 amount=-1\n");
    LabelBMFont* l = LabelBMFont::create("AB\nB", "f.fnt");
    ASSERT_NE(l, nullptr);
    // Four characters but three glyphs: the line break takes none.
    ASSERT_EQ(l->getGlyphs().size(), 3u);
    EXPECT_EQ(l->getContentSize(), Size(9, 16));
    // The kerning of (A, B) moves B, the pair's second glyph: A at 0, B at 5 - 1.
    EXPECT_EQ(l->getGlyphs()[0].position, Point(0, 9));
    EXPECT_EQ(l->getGlyphs()[1].position, Point(4, 9));
    EXPECT_EQ(l->getGlyphs()[2].position, Point(0, 1));
    l->setAnchorPoint(Point(0, 0));
    l->setPosition(10, 10);
    root->addChild(l);
    draw();
    dump("bmfont");
    expectAt(11, 20, kRed, "A");
    expectAt(14, 20, kGreen, "B, drawn one point into A's advance");
    expectAt(11, 12, kGreen, "second line B");
    // Changing the alignment lays the glyphs out again at once, without a draw: the short line
    // moves right by 9 - 5 = 4.
    l->setAlignment(TextHAlignment::Right);
    EXPECT_EQ(l->getGlyphs()[2].position, Point(4, 1)) << "right-aligned short line (widths 9 and 5)";
    l->setString("");
    EXPECT_EQ(l->getContentSize().width, 0.f);
    // An unknown font still gives a label that keeps its string but has no glyphs, so callers get
    // an object rather than null.
    LabelBMFont* missing = LabelBMFont::create("text", "none.fnt");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->getGlyphs().empty());
    EXPECT_EQ(missing->getString(), "text");
    // The temporary directory goes away with this test, so what was loaded from it under short
    // names is dropped from the caches as well.
    TextureCache::destroyInstance();
    purgeBMFontCache();
}

TEST_F(RenderTest, FontFileLabelsRenderAndRerender) {
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!FileUtils::getInstance()->isFileExist(font)) GTEST_SKIP() << "no system font to render with";
    LabelTTF* l = LabelTTF::create("Hi", font, 20);
    ASSERT_NE(l, nullptr);
    Size first = l->getContentSize();
    EXPECT_GT(first.width, 10.f);
    EXPECT_GT(first.height, 15.f);
    l->setString("Hi there");
    EXPECT_GT(l->getContentSize().width, first.width) << "re-rendered on change";
    l->setColor(Color3B(255, 0, 0));
    l->setPosition(50, 50);
    root->addChild(l);
    draw();
    dump("ttf");
    // Counts strongly tinted pixels only: the black background fails on red and untinted white
    // text fails on green. The low threshold leaves room for differences in glyph shapes and soft
    // edges.
    int red = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            red += at(x, y).r > 200 && at(x, y).g < 50;
    EXPECT_GT(red, 20) << "tinted glyph pixels";
    // With a box given, the content size is the box itself, however the text wraps inside it.
    LabelTTF* boxed = LabelTTF::create("one two three four", font, 16, Size(60, 80), TextHAlignment::Left);
    EXPECT_EQ(boxed->getContentSize(), Size(60, 80));
    LabelTTF* missing = LabelTTF::create("x", "nofont.ttf", 12);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    FontCache::destroyInstance();
}

TEST_F(RenderTest, ParticlesEmitAgeAndRemoveThemselves) {
    Random::seed(7);
    ParticleConfig c;
    c.maxParticles = 20;
    c.life = 1.f;
    c.duration = 0.5f;
    c.startSize = 6;
    c.endSize = -1;
    // With no speed the particles stay where they are emitted, so the probe at the emitter's
    // position finds one.
    c.speed = 0;
    c.startColor = Color4F(1, 1, 1, 1);
    c.endColor = Color4F(1, 1, 1, 1);
    c.blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    ParticleSystem* p = ParticleSystem::createWithConfig(c, nullptr);
    ASSERT_NE(p, nullptr);
    p->setAutoRemoveOnFinish(true);
    p->setPosition(50, 50);
    root->addChild(p);
    for (int i = 0; i < 15; ++i)
        p->update(1.f / 60.f);
    // 20 per second of life: about 5 in a quarter second.
    EXPECT_NEAR(double(p->getParticleCount()), 5.0, 1.0);
    draw();
    expectAt(50, 50, kWhite, "particle at the emitter");
    // 45 steps in all make 0.75 s, past the 0.5 s duration, yet no particle has reached its life
    // of 1 s. Emission has stopped while the emitted ones are still there.
    for (int i = 0; i < 30; ++i)
        p->update(1.f / 60.f);
    EXPECT_FALSE(p->isActive()) << "duration passed";
    std::size_t count = p->getParticleCount();
    EXPECT_GT(count, 0u);
    // Removal from the parent drops the parent's reference, and p is still used after that, so the
    // test keeps one of its own.
    p->retain();
    // The last particles, emitted near 0.5 s, end near 1.5 s, about 45 steps from here. The bound
    // of 70 leaves slack and keeps a system that never finishes from looping forever.
    for (int i = 0; i < 70 && p->getParent(); ++i)
        p->update(1.f / 60.f);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), nullptr) << "removed itself once finished";
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    p->release();
    Random::unseed();
    TextureCache::destroyInstance();
}

// A particle's quad is bounded whatever its settings say, even settings made in code: here a size
// of 1e9 at a scale of 1/100 covers about 5 pixels, not the whole surface.
TEST_F(RenderTest, ParticleSizesAreBounded) {
    Random::seed(3);
    ParticleConfig c;
    c.maxParticles = 4;
    c.life = 1.f;
    c.startSize = 1e9f;
    c.endSize = 2e9f;
    c.startColor = c.endColor = Color4F(1, 1, 1, 1);
    ParticleSystem* p = ParticleSystem::createWithConfig(c, nullptr);
    ASSERT_NE(p, nullptr);
    p->setScale(0.01f);
    p->setPosition(50, 50);
    root->addChild(p);
    // Half a second at 4 particles per second of life gives about two, so something is alive to be
    // drawn.
    for (int i = 0; i < 30; ++i)
        p->update(1.f / 60.f);
    ASSERT_GT(p->getParticleCount(), 0u);
    draw();
    EXPECT_NE(at(50, 50), kNone) << "the particle is drawn";
    // The nearest probes are 20 pixels from the emitter, well clear of the bounded quad, whereas
    // an unbounded one of 1e9 / 100 points would cover them all.
    for (const auto& corner : {Point(30, 50), Point(50, 70), Point(5, 5), Point(95, 95)})
        expectAt(int(corner.x), int(corner.y), kNone, "beyond the bounded size");
    Random::unseed();
    TextureCache::destroyInstance();
}

TEST_F(RenderTest, BadParticleFilesGiveAnEmptyEmitter) {
    testing_support::TempDir dir;
    FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    // The text breaks off inside a value. Although it names 5 particles, a full second of updates
    // must emit none, and create must still return an object, as it must for a file that does not
    // exist.
    writeFile(dir.file("bad.plist"), "<plist><dict><key>maxParticles</key><real>5");
    ParticleSystem* p = ParticleSystem::create("bad.plist");
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 10; ++i)
        p->update(0.1f);
    EXPECT_EQ(p->getParticleCount(), 0u);
    ASSERT_NE(ParticleSystem::create("missing.plist"), nullptr);
    TextureCache::destroyInstance();
}
