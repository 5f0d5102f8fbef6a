// One table of scenes, each drawn by the software rasteriser and by GL ES (llvmpipe on EGL without
// a display) and compared per channel; failing pictures are written beside CTest's log.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GpuParity.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/Random.h"
#include "engine/scene/ClippingRegion.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/screens/PopupShots.h"
#include "support/BuildTextureKey.h"

using namespace engine;
using namespace popups_test;

namespace {

// Small scenes: 480 design points shown on 360 pixels, so sampling is never one to one.
const Size kSmallDesign(480.f, 480.f);
constexpr int kSmallPixels = 360;
// The game's scenes at a third of the design resolution.
constexpr int kGameW = 414, kGameH = 736;

// Paints a 16 by 16 picture with a different colour in each quadrant, so a wrong flip, rotation or
// channel order moves a colour and shows up in the comparison. With the first row as the top, the
// quadrants are (230, 30, 40) top left, (20, 210, 40) top right, (20, 30, 220) bottom left and
// (240, 240, 240) bottom right.
Texture2D* quadrantTexture(bool smooth) {
    std::vector<std::uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * 16 + x) * 4];
            const bool left = x < 8, top = y < 8;
            p[0] = top && left ? 230 : (!top && !left ? 240 : 20);
            p[1] = top && !left ? 210 : (!top && !left ? 240 : 30);
            p[2] = !top && left ? 220 : (!top && !left ? 240 : 40);
            // Diagonals where x + y is 0, 7, 14, 21 or 28 are half transparent, so blending is
            // tested inside the picture too. The colours are not multiplied by that alpha: the
            // pixel at (0, 0) is (230, 30, 40, 128).
            p[3] = (x + y) % 7 == 0 ? 128 : 255;
        }
    Texture2D* t = Texture2D::createWithPixels(16, 16, std::move(px), false);
    t->setAntiAlias(smooth);
    return t;
}

// Lays sixteen sprites on a 4 by 4 grid and picks each property by a different remainder of i, so
// a few sprites cover many combinations. Sprite 5, for example, stands at (170, 170) with a
// centred anchor, turned by 30 degrees, scaled by -2.5 and 2.2, flipped in x, opaque and untinted.
Node* sprites() {
    Node* root = Node::create();
    const Point anchors[] = {Point(0, 0), Point(0.5f, 0.5f), Point(1, 1), Point(0.2f, 0.8f)};
    const float rotations[] = {0.f, 30.f, 90.f, 217.f};
    for (int i = 0; i < 16; ++i) {
        // Smoothing is set on the texture, not the sprite, so each sprite gets a texture of its
        // own; 0, 3, 6, 9, 12 and 15 go unsmoothed.
        Sprite* s = Sprite::createWithTexture(quadrantTexture(i % 3 != 0));
        s->setAnchorPoint(anchors[i % 4]);
        s->setPosition(60.f + 110.f * float(i % 4), 60.f + 110.f * float(i / 4));
        s->setRotation(rotations[(i / 4) % 4]);
        // A negative scale mirrors as well. Sprites 5 and 15 also have flipX set, so there the two
        // mirrorings meet.
        s->setScaleX(i % 5 == 0 ? -2.5f : 1.5f + 0.4f * float(i % 4));
        s->setScaleY(i % 6 == 0 ? 4.f : 2.2f);
        s->setFlipX(i % 2 == 1);
        s->setFlipY(i % 7 == 2);
        s->setOpacity(std::uint8_t(i % 4 == 3 ? 150 : 255));
        if (i % 5 == 4) s->setColor(Color3B(255, 180, 90));
        root->addChild(s, i % 3);
    }
    return root;
}

Node* sheetFrames() {
    // The sheet has to be in the frame cache before the loop below asks for its frames by name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("TP/commonUI.plist");
    Node* root = Node::create();
    // Rotated frames, trimmed frames, and both flipped.
    const char* names[] = {"bigWheelRoll.png",    "fight_lv_bar.png", "Weapons_power.png",
                           "birdDiamondIcon.png", "coin_bottom.png",  "fight_diamond.png"};
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName(names[i]);
        // A frame that cannot be made leaves its cell empty. Both renderers draw the same tree, so
        // the comparison still holds for the rest.
        if (!s) continue;
        s->setPosition(120.f + 240.f * float(i % 2), 70.f + 160.f * float(i / 2));
        s->setScale(i < 2 ? 0.5f : 0.45f);
        s->setFlipX(i == 3);
        s->setFlipY(i == 4);
        s->setRotation(i == 5 ? 20.f : 0.f);
        root->addChild(s);
    }
    return root;
}

// The root is an opaque layer, so the soft edges of the glyphs blend over a known colour in both
// pictures.
Node* labels() {
    Node* root = LayerColor::create(Color4B(40, 60, 90, 255), 480, 480);
    LabelBMFont* bitmap = LabelBMFont::create("12345 K 67890", "art_0.fnt");
    bitmap->setPosition(240, 360);
    bitmap->setScale(0.8f);
    root->addChild(bitmap);
    LabelTTF* small = LabelTTF::create("Settings and Rewards", "FZYHJW.ttf", 30);
    small->setPosition(240, 220);
    root->addChild(small);
    LabelTTF* boxed = LabelTTF::create("No Advertisements right now, try again later", "FZYHJW.ttf", 24,
                                       Size(300, 120), TextHAlignment::Center);
    boxed->setPosition(240, 90);
    boxed->setColor(Color3B(255, 220, 120));
    root->addChild(boxed);
    return root;
}

// Puts six emitters side by side, alike but for their blend factors, on an opaque layer that gives
// the factors a destination to work on. Emitter 4, for example, stands at (240, 350).
Node* particles() {
    // The variances draw on random numbers; a fixed seed gives the same particles in each run.
    Random::seed(99);
    Node* root = LayerColor::create(Color4B(70, 50, 40, 255), 480, 480);
    // The last pair takes GL's destination colour as the source factor and drops the destination
    // term, which leaves source times destination.
    const BlendFunc blends[] = {BlendFunc::ALPHA_PREMULTIPLIED,
                                BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                BlendFunc::ADDITIVE,
                                BlendFunc{1, 1},
                                BlendFunc::DISABLE,
                                BlendFunc{774, 0} /* multiply */};
    for (int i = 0; i < 6; ++i) {
        ParticleConfig c;
        c.maxParticles = 40;
        c.life = 1.2f;
        c.lifeVariance = 0.3f;
        c.speed = 60;
        c.speedVariance = 20;
        c.angle = 90;
        c.angleVariance = 180;
        c.startSize = 34;
        c.endSize = 12;
        c.startSpin = 0;
        c.endSpin = 180;
        c.startColor = Color4F(1.f, 0.6f, 0.2f, 0.9f);
        c.endColor = Color4F(0.3f, 0.5f, 1.f, 0.2f);
        c.blend = blends[i];
        ParticleSystem* p = ParticleSystem::createWithConfig(c, nullptr);
        p->setPosition(90.f + 150.f * float(i % 3), 130.f + 220.f * float(i / 3));
        // Runs one second by hand, as nothing else steps this tree before it is drawn. Lives last
        // from 0.9 to 1.5 seconds, so the particles are caught at different ages, sizes and
        // colours.
        for (int f = 0; f < 60; ++f)
            p->update(1.f / 60.f);
        root->addChild(p);
    }
    return root;
}

Node* solid(float w, float h, const Color4B& c, float x, float y) {
    LayerColor* l = LayerColor::create(c, w, h);
    l->setPosition(x, y);
    return l;
}

// Nests clips whose rectangles overlap only in part, so the result must be their intersection.
// With each rectangle taken in its node's own space, outer spans x 40 to 340 and y 60 to 320,
// inner x 160 to 420 and y 150 to 410, and the sprite may show only in x 160 to 340, y 150 to 320.
Node* clipping() {
    Node* root = solid(480, 480, Color4B(20, 20, 30, 255), 0, 0);
    ClippingRegion* outer = ClippingRegion::create(Rect(0, 0, 300, 260));
    outer->setPosition(40, 60);
    ClippingRegion* inner = ClippingRegion::create(Rect(120, 90, 260, 260));
    Sprite* big = Sprite::createWithTexture(quadrantTexture(true));
    // Sixteen pixels scaled by 24 make 384 points, more than inner's 260, so the visible edges
    // come from the clips and not from the sprite.
    big->setScale(24);
    big->setPosition(200, 200);
    inner->addChild(big);
    outer->addChild(solid(400, 400, Color4B(200, 60, 60, 255), -30, -30), -1);
    outer->addChild(inner);
    root->addChild(outer);
    // A clip under a scaled and moved parent, with its own nested clip.
    Node* scaled = Node::create();
    scaled->setScale(1.5f);
    scaled->setPosition(300, 320);
    ClippingRegion* small = ClippingRegion::create(Rect(0, 0, 70, 70));
    small->addChild(solid(200, 200, Color4B(60, 200, 90, 255), -20, -20));
    // Reaches past small's right edge at 70, which leaves x 20 to 70. Scaled by 1.5, moved by 300
    // and shown at 0.75 pixels a point, that is 247.5 to 303.75: clip edges that fall between
    // pixels.
    ClippingRegion* smaller = ClippingRegion::create(Rect(20, 20, 90, 30));
    smaller->addChild(solid(200, 200, Color4B(240, 240, 60, 255), 0, 0));
    small->addChild(smaller);
    scaled->addChild(small);
    root->addChild(scaled);
    return root;
}

Node* renderTextures() {
    Node* root = solid(480, 480, Color4B(30, 30, 60, 255), 0, 0);
    RenderTexture* rt = RenderTexture::create(120, 90);
    Node* content = Node::create();
    // The content never gets a parent, so this reference keeps it alive until it has been drawn
    // into the texture; the release after end() pairs with it.
    content->retain();
    content->addChild(solid(120, 40, Color4B(240, 120, 40, 255), 0, 0));
    Sprite* s = Sprite::createWithTexture(quadrantTexture(true));
    s->setScale(3);
    s->setPosition(60, 55);
    s->setRotation(15);
    content->addChild(s);
    // Clears to full transparency, so the root's colour shows wherever the content leaves the
    // texture empty.
    rt->beginWithClear(Color4B(0, 0, 0, 0));
    rt->visitNode(content);
    rt->end();
    content->release();
    rt->setPosition(160, 160);
    rt->setScale(2.f);
    root->addChild(rt);
    RenderTexture* half = RenderTexture::create(64, 64);
    // Nothing is drawn between begin and end: the half transparent clear colour alone is the
    // picture, and is blended when the turned texture is drawn.
    half->beginWithClear(Color4B(0, 90, 0, 128));
    half->end();
    half->setPosition(380, 380);
    half->setRotation(45);
    root->addChild(half);
    return root;
}

// Exactly one of the two functions is set; the test takes small if it is there and otherwise calls
// game without a check.
struct Row {
    const char* name;
    // Small scenes make a tree on a plain engine; game scenes change the running game.
    std::function<Node*()> small;
    std::function<void(PopupGame&)> game;
};

// Presses and does not lift the finger, so whatever follows, a popup's opening included, happens
// with the touch still down.
void midStage(PopupGame& g) {
    const Size win = Director::getInstance()->getWinSize();
    const Point fire(0.5f * win.width, 0.35f * win.height);
    g.touchDown(fire);
    g.stepSeconds(2.5);
}

std::vector<Row> rows() {
    std::vector<Row> all = {
        {"sprites", sprites, nullptr},   {"sheet_frames", sheetFrames, nullptr},
        {"labels", labels, nullptr},     {"particles", particles, nullptr},
        {"clipping", clipping, nullptr}, {"render_textures", renderTextures, nullptr},
        {"battle", nullptr, midStage},
    };
    for (const Shot& shot : popupShots()) {
        // The lambda runs long after this function has returned, so it keeps a pointer to the
        // shot; popupShots() must hand out a list that outlives the tests.
        const Shot* s = &shot;
        all.push_back(Row{shot.name, nullptr, [s](PopupGame& g) {
                              midStage(g);
                              s->open(g);
                              g.stepSeconds(3.5);
                          }});
    }
    return all;
}

// Gives null for a row that is no popup, such as "battle", which then starts from a default Start.
const Shot* shotNamed(const std::string& name) {
    for (const Shot& shot : popupShots())
        if (name == shot.name) return &shot;
    return nullptr;
}

class Parity : public testing::TestWithParam<Row> {};

} // namespace

TEST_P(Parity, GlMatchesSoftware) {
    const Row& row = GetParam();
    std::unique_ptr<testing_support::Harness> engineOnly;
    std::unique_ptr<PopupGame> game;
    Node* root = nullptr;
    Size design = kSmallDesign;
    int w = kSmallPixels, h = kSmallPixels;
    if (row.small) {
        engineOnly = std::make_unique<testing_support::Harness>();
        ASSERT_TRUE(testing_support::useBuildTextureKey());
        root = row.small();
        // Keeps the tree alive through both drawings. Each way out after this point needs its own
        // release, the skip below included, since GTEST_SKIP returns at once.
        root->retain();
    } else {
        const Shot* shot = shotNamed(row.name);
        game = std::make_unique<PopupGame>(shot ? shotStart(*shot) : Start());
        row.game(*game);
        root = Director::getInstance()->getRunningScene();
        root->retain();
        design = Director::getInstance()->getWinSize();
        w = kGameW;
        h = kGameH;
    }
    std::string why;
    std::unique_ptr<gpu_parity::GpuSurface> gpu = gpu_parity::GpuSurface::create(w, h, &why);
    if (!gpu) {
        root->release();
        GTEST_SKIP() << why;
    }
    // Both renderers get the same tree with no update in between, so a difference comes from the
    // drawing and not from the scene having moved on.
    const gpu_parity::Picture soft = gpu_parity::drawSoftware(root, design, w, h);
    const gpu_parity::Picture gl = gpu_parity::drawGl(root, design, *gpu);
    root->release();
    const gpu_parity::Comparison c = gpu_parity::compare(soft, gl);
    RecordProperty("differing", int(c.differing));
    RecordProperty("worst", c.worst);
    // Any value of the variable, even an empty one, writes the pictures of scenes that pass too.
    if (std::getenv("GPU_PARITY_PNG")) gpu_parity::writeFailureImages(row.name, soft, gl);
    if (!c.withinTolerance()) {
        const std::string dir = gpu_parity::writeFailureImages(row.name, soft, gl);
        ADD_FAILURE() << row.name << ": " << c.differing << " pixels (" << c.share * 100.0
                      << "%) differ by more than " << gpu_parity::kChannelTolerance << " (worst " << c.worst
                      << "); pictures in " << dir;
    }
    std::printf("%s: %zu pixels beyond %d, worst %d\n", row.name, c.differing, gpu_parity::kChannelTolerance,
                c.worst);
}

// rows() is called while tests are being registered, before an engine exists, so it may store
// functions but must not build nodes.
INSTANTIATE_TEST_SUITE_P(Table, Parity, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants each name once, which binds the names of the popup shots as
                             // well.
                             return std::string(info.param.name);
                         });
