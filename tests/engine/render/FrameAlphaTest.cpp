// A frame's surface is opaque, as a window's framebuffer without alpha: translucent layers darken
// or tint its colours and never its alpha, whatever the blend and the rasteriser's path. A render
// texture keeps the alpha its blends give, since masks are read from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/media/Texture2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Straight texels with every alpha, so copies and straight blends write alpha below 255.
Texture2D* rampTexture(int w, int h, bool smooth) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const std::uint8_t a = std::uint8_t((i / 4) * 37 % 256);
        px[i] = 250, px[i + 1] = std::uint8_t(a / 2), px[i + 2] = 30, px[i + 3] = a;
    }
    Texture2D* t = Texture2D::newWithPixels(w, h, std::move(px), false);
    t->setAntiAlias(smooth);
    return t;
}

// Two triangles over most of a 40 x 40 surface, one colour or a gradient.
void drawQuad(SoftwareBackend& surface, Texture2D* texture, const BlendFunc& blend, bool gradient) {
    const Color4B base(200, 120, 60, 150);
    const Color4B colours[4] = {base, gradient ? Color4B(10, 250, 90, 40) : base,
                                gradient ? Color4B(90, 0, 255, 255) : base,
                                gradient ? Color4B(255, 255, 255, 0) : base};
    const Point corners[4] = {Point(2.3f, 3.1f), Point(37.6f, 2.2f), Point(3.4f, 38.7f), Point(38.1f, 36.9f)};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = corners[i];
        v[i].color = colours[i];
        v[i].u = float(i % 2);
        v[i].v = float(1 - i / 2);
    }
    const std::uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
    DrawBatch batch;
    batch.texture = texture;
    batch.blend = blend;
    batch.vertices = v;
    batch.vertexCount = 4;
    batch.indices = indices;
    batch.indexCount = 6;
    surface.drawBatch(batch);
}

TEST(FrameAlpha, EveryBlendAndPathLeavesAFrameOpaque) {
    // No texture, bilinear and nearest texels, and a texture too wide for the integer rows.
    Texture2D* textures[] = {nullptr, rampTexture(16, 16, true), rampTexture(16, 16, false),
                             rampTexture(8200, 2, true)};
    const BlendFunc blends[] = {BlendFunc::ALPHA_PREMULTIPLIED,
                                BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                BlendFunc::ADDITIVE,
                                {1, 1},
                                BlendFunc::DISABLE,
                                {772, 773},
                                {774, 0},
                                {769, 770},
                                {776, 1}};
    for (int t = 0; t < 4; ++t) {
        for (const BlendFunc& blend : blends) {
            for (bool gradient : {false, true}) {
                SoftwareBackend surface(40, 40);
                surface.setDesignSize(Size(40, 40));
                surface.setClearColor(Color4B(40, 80, 120, 0)); // a clear colour's alpha is ignored too
                surface.beginFrame();
                drawQuad(surface, textures[t], blend, gradient);
                drawQuad(surface, textures[t], blend, gradient);
                int translucent = 0, changed = 0;
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x) {
                        const Color4B p = surface.pixelAt(x, y);
                        translucent += p.a != 255;
                        changed += p.r != 40 || p.g != 80 || p.b != 120;
                    }
                EXPECT_EQ(translucent, 0) << "texture " << t << ", blend " << blend.src << "/" << blend.dst
                                          << (gradient ? ", gradient" : "");
                if (blend.src != 774 && blend.src != 776) {
                    EXPECT_GT(changed, 100) << "drawn at all";
                }
            }
        }
    }
    for (Texture2D* t : textures)
        if (t) t->release();
}

// Factors that read the destination's alpha read 1 on a frame, and the alpha held on a texture.
TEST(FrameAlpha, DestinationAlphaReadsOneOnAFrame) {
    for (bool opaque : {true, false}) {
        SoftwareBackend surface(40, 40);
        surface.setOpaque(opaque);
        surface.setDesignSize(Size(40, 40));
        surface.setClearColor(Color4B(0, 0, 0, 0));
        surface.beginFrame();
        drawQuad(surface, nullptr, BlendFunc{772, 0}, false); // DST_ALPHA, ZERO
        const Color4B p = surface.pixelAt(20, 20);
        if (opaque)
            EXPECT_TRUE(p.r == 200 && p.g == 120 && p.b == 60 && p.a == 255) << int(p.r) << " " << int(p.a);
        else
            EXPECT_TRUE(p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0) << int(p.r) << " " << int(p.a);
    }
}

TEST(FrameAlpha, RenderTexturesKeepTheAlphaTheirBlendsGive) {
    RenderTexture* target = RenderTexture::create(20, 10);
    ASSERT_NE(target, nullptr);
    // A dimming layer on the left half (straight alpha, as popups dim) and a half-covering
    // premultiplied sprite on the right.
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 150), 10, 10);
    std::vector<std::uint8_t> px(4 * 4 * 4, 128);
    Sprite* half = Sprite::createWithTexture(Texture2D::createWithPixels(4, 4, std::move(px), true));
    half->setAnchorPoint(Point(0, 0));
    half->setPosition(10, 0);
    half->setScale(2.5f);
    target->beginWithClear(Color4B(0, 0, 0, 0));
    target->visitNode(dim);
    target->visitNode(half);
    target->end();
    const std::vector<std::uint8_t> rows = target->readPixels();
    auto alphaAt = [&](int x, int y) { return int(rows[(std::size_t(y) * 20 + x) * 4 + 3]); };
    // GL on a target with alpha: 150 x 150 / 255 for the straight layer, 128 for the sprite.
    EXPECT_NEAR(alphaAt(5, 5), 88, 1);
    EXPECT_NEAR(alphaAt(15, 5), 128, 1);
    AutoreleasePool::getInstance()->clear();
}

} // namespace
