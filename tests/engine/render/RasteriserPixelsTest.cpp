// The software rasteriser's pictures, byte for byte: each scene below is drawn and its pixels
// hashed, and the hash must match the one recorded when the scene was first drawn. A change to
// the inner loops (span setup, sampling, blending) that moves any pixel of any blend, sampling or
// clipping path fails here. When a change is meant to move pixels, the failure message gives the
// new hash; the picture is written beside the build for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/media/Texture2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBackend.h"
#include "support/PixelHash.h"

// The scenes' own coordinates must be the same floats on every machine: no fused multiply-add.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

using namespace engine;

namespace {

// A small generator of our own, so that the scenes are the same with every standard library.
struct Xorshift {
    std::uint32_t s;
    explicit Xorshift(std::uint32_t seed) : s(seed ? seed : 1u) {}
    std::uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }
    // Several draws in one expression would come in whatever order the compiler picks: these
    // take them one after another.
    Point point(float x0, float x1, float y0, float y1) {
        const float x = range(x0, x1);
        return Point(x, range(y0, y1));
    }
    Color4B colour() {
        const std::uint8_t red = byte(), green = byte(), blue = byte();
        return Color4B(red, green, blue, byte());
    }
    // lo + (hi - lo) * k / 1024 for a whole k: the same float on every machine (the last step
    // scales by a power of two, so a fused multiply-add rounds it no differently).
    float range(float lo, float hi) { return lo + (hi - lo) * float(below(1025)) / 1024.f; }
    std::uint8_t byte() { return std::uint8_t(next() >> 24); }
};

using testing_support::pixelHash;

// Textures a scene samples; the fixture owns them.
struct Textures {
    std::vector<Texture2D*> all;
    ~Textures() {
        for (Texture2D* t : all)
            t->release();
    }
    // Premultiplied texels: noise, clear and opaque runs, and a soft edge, as sheets have.
    Texture2D* premultiplied(int w, int h, std::uint32_t seed, bool antiAlias = true) {
        Xorshift r(seed);
        std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
                int kind = (x / 5 + y / 3) % 4;
                int a = kind == 0   ? 0
                        : kind == 1 ? 255
                        : kind == 2 ? r.byte()
                                    : (x * 255) / (w > 1 ? w - 1 : 1);
                for (int c = 0; c < 3; ++c)
                    p[c] = std::uint8_t(a == 0 ? 0 : (r.byte() * a) / 255);
                p[3] = std::uint8_t(a);
            }
        }
        return keep(Texture2D::newWithPixels(w, h, std::move(px), true), antiAlias);
    }
    // Straight (not premultiplied) texels: any colour with any alpha.
    Texture2D* straight(int w, int h, std::uint32_t seed, bool antiAlias = true) {
        Xorshift r(seed);
        std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
        for (std::uint8_t& b : px)
            b = r.byte();
        return keep(Texture2D::newWithPixels(w, h, std::move(px), false), antiAlias);
    }
    Texture2D* keep(Texture2D* t, bool antiAlias) {
        t->setAntiAlias(antiAlias);
        all.push_back(t);
        return t;
    }
};

// One of 32 unit vectors around the circle, from Pythagorean triples: plain quotients, so the
// corners are the same on every machine (no library sine).
Point direction(int turn) {
    static const float kQuarter[8][2] = {{1.f, 0.f},
                                         {24.f / 25, 7.f / 25},
                                         {12.f / 13, 5.f / 13},
                                         {4.f / 5, 3.f / 5},
                                         {21.f / 29, 20.f / 29},
                                         {3.f / 5, 4.f / 5},
                                         {5.f / 13, 12.f / 13},
                                         {7.f / 25, 24.f / 25}};
    turn = ((turn % 32) + 32) % 32;
    Point d(kQuarter[turn % 8][0], kQuarter[turn % 8][1]);
    for (int q = 0; q < turn / 8; ++q)
        d = Point(-d.y, d.x);
    return d;
}

// Triangles of one batch in design points.
struct Batch {
    Texture2D* texture = nullptr;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    bool clipped = false;
    Rect clip;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;

    Batch(Texture2D* t, BlendFunc b) : texture(t), blend(b) {}
    // A quad centred on c, turned to direction(turn), with texture coordinates u0..u1, v0..v1.
    Batch& quad(Point c, float w, float h, int turn, Color4B colour, float u0 = 0.f, float v0 = 0.f,
                float u1 = 1.f, float v1 = 1.f) {
        Point d = direction(turn);
        Point ax(d.x * w / 2, d.y * w / 2), ay(-d.y * h / 2, d.x * h / 2);
        auto base = std::uint16_t(vertices.size());
        vertices.push_back({c - ax - ay, colour, u0, v1});
        vertices.push_back({c + ax - ay, colour, u1, v1});
        vertices.push_back({c - ax + ay, colour, u0, v0});
        vertices.push_back({c + ax + ay, colour, u1, v0});
        for (int i : {0, 1, 2, 3, 2, 1})
            indices.push_back(std::uint16_t(base + i));
        return *this;
    }
    Batch& triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
        auto base = std::uint16_t(vertices.size());
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        for (int i = 0; i < 3; ++i)
            indices.push_back(std::uint16_t(base + i));
        return *this;
    }
    void draw(SoftwareBackend& backend) const {
        DrawBatch b;
        b.texture = texture;
        b.blend = blend;
        b.clipped = clipped;
        b.clip = clip;
        b.vertices = vertices.data();
        b.vertexCount = vertices.size();
        b.indices = indices.data();
        b.indexCount = indices.size();
        backend.drawBatch(b);
    }
};

const BlendFunc kAdditive = BlendFunc::ADDITIVE, kAlpha = BlendFunc::ALPHA_NON_PREMULTIPLIED,
                kPremultiplied = BlendFunc::ALPHA_PREMULTIPLIED, kOpaque = BlendFunc::DISABLE, kAddOne{1, 1};
// Factor pairs no fast path handles: colour products, destination alpha, saturate, unknown values.
const BlendFunc kGeneric[] = {{774, 0}, {0, 768}, {773, 1}, {776, 1}, {772, 775}, {769, 770}, {12345, 771}};

struct Scene {
    const char* name;
    int width, height;
    Size design;
    Color4B clear;
    std::function<void(SoftwareBackend&, Textures&)> draw;
    std::uint64_t hash;
};

void spriteGrid(SoftwareBackend& s, Texture2D* t, BlendFunc blend, const std::vector<Color4B>& colours) {
    Batch b(t, blend);
    int i = 0;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col, ++i) {
            float size = 14.f + float(i % 7) * 9.f; // minified and magnified
            b.quad(Point(20.f + col * 38.f + row * 3.25f, 22.f + row * 41.f + col * 1.75f), size, size * 0.8f,
                   i * 7 + 1, colours[std::size_t(i) % colours.size()], float(i % 5) / 64, float(i % 3) / 32,
                   1.f - float(i % 4) / 32, 1.f);
        }
    }
    b.draw(s);
}

const std::vector<Color4B> kWhite{Color4B::WHITE};
const std::vector<Color4B> kGreys{{200, 200, 200, 200}, {77, 77, 77, 77}, {255, 255, 255, 255}, {1, 1, 1, 1}};
const std::vector<Color4B> kTints{{255, 128, 0, 255}, {30, 200, 90, 180}, {0, 0, 255, 60}, {250, 250, 10, 0}};

void randomSoup(SoftwareBackend& s, Textures& tx, std::uint32_t seed, int batches) {
    Xorshift r(seed);
    std::vector<Texture2D*> textures{nullptr,
                                     tx.premultiplied(32, 32, 1),
                                     tx.premultiplied(17, 45, 2, false),
                                     tx.straight(64, 16, 3),
                                     tx.straight(3, 3, 4, false),
                                     tx.premultiplied(1, 1, 5)};
    std::vector<BlendFunc> blends{kPremultiplied, kPremultiplied, kAlpha, kAdditive, kAddOne, kOpaque};
    for (const BlendFunc& g : kGeneric)
        blends.push_back(g);
    const Size d = s.getDesignSize();
    for (int n = 0; n < batches; ++n) {
        Texture2D* texture = textures[std::size_t(r.below(int(textures.size())))];
        Batch b(texture, blends[std::size_t(r.below(int(blends.size())))]);
        if (r.below(4) == 0) {
            b.clipped = true;
            const Point origin = r.point(-10.f, d.width * 0.6f, -10.f, d.height * 0.6f);
            const Point size = r.point(0.f, d.width * 0.7f, 0.f, d.height * 0.7f);
            b.clip = Rect(origin.x, origin.y, size.x, size.y);
        }
        const bool flat = r.below(3) != 0;
        const Color4B flatColour = r.colour();
        int triangles = 1 + r.below(8);
        for (int k = 0; k < triangles; ++k) {
            const Point centre = r.point(-0.1f * d.width, 1.1f * d.width, -0.1f * d.height, 1.1f * d.height);
            Vertex v[3];
            for (Vertex& x : v) {
                x.position =
                    centre + r.point(-0.35f * d.width, 0.35f * d.width, -0.35f * d.height, 0.35f * d.height);
                x.color = flat ? flatColour : r.colour();
                x.u = r.range(-0.3f, 1.3f);
                x.v = r.range(-0.3f, 1.3f);
            }
            b.triangle(v[0], v[1], v[2]);
        }
        b.draw(s);
    }
}

std::vector<Scene> scenes() {
    const Size square(200, 160);
    return {
        {"premultiplied_white", 200, 160, square, Color4B(20, 40, 60, 255),
         [](SoftwareBackend& s, Textures& t) {
             spriteGrid(s, t.premultiplied(64, 64, 11), kPremultiplied, kWhite);
         },
         0x6d2dcc6a600e3791ull},
        {"premultiplied_greys", 200, 160, square, Color4B(20, 40, 60, 255),
         [](SoftwareBackend& s, Textures& t) {
             spriteGrid(s, t.premultiplied(48, 40, 12), kPremultiplied, kGreys);
         },
         0x91a72e20ceec86afull},
        {"premultiplied_tints", 200, 160, square, Color4B(0, 0, 0, 0),
         [](SoftwareBackend& s, Textures& t) {
             spriteGrid(s, t.premultiplied(40, 48, 13), kPremultiplied, kTints);
         },
         0xf3fac1bb588946c7ull},
        {"nearest_each_blend", 200, 160, square, Color4B(90, 10, 10, 255),
         [](SoftwareBackend& s, Textures& t) {
             spriteGrid(s, t.premultiplied(16, 16, 14, false), kPremultiplied, kTints);
             spriteGrid(s, t.straight(16, 16, 15, false), kAlpha, kGreys);
             spriteGrid(s, t.straight(16, 16, 16, false), kAdditive, kWhite);
         },
         0xec6751a0eb80b8a1ull},
        {"straight_alpha", 200, 160, square, Color4B(30, 30, 30, 255),
         [](SoftwareBackend& s, Textures& t) { spriteGrid(s, t.straight(33, 31, 17), kAlpha, kTints); },
         0x9dfeb0fa2315fa30ull},
        {"additive_particles", 200, 160, square, Color4B(0, 0, 40, 255),
         [](SoftwareBackend& s, Textures& t) {
             Texture2D* glow = t.premultiplied(32, 32, 18);
             spriteGrid(s, glow, kAdditive, kGreys);
             spriteGrid(s, glow, kAdditive, kTints);
         },
         0x2ab6d92869a0ddf7ull},
        {"vertex_gradients", 200, 160, square, Color4B(10, 10, 10, 255),
         [](SoftwareBackend& s, Textures& t) {
             Texture2D* tex[] = {nullptr, t.premultiplied(24, 24, 19), t.premultiplied(24, 24, 20, false)};
             BlendFunc blends[] = {kPremultiplied, kAlpha, kAdditive, kAddOne, kOpaque, kGeneric[0]};
             int i = 0;
             for (Texture2D* x : tex)
                 for (const BlendFunc& b : blends) {
                     float cx = 18.f + float(i % 6) * 33.f, cy = 25.f + float(i / 6) * 52.f;
                     Batch(x, b)
                         .triangle({Point(cx - 16, cy - 20), Color4B(255, 0, 0, 255), 0.f, 1.f},
                                   {Point(cx + 17, cy - 14), Color4B(0, 200, 0, 128), 1.f, 1.f},
                                   {Point(cx + 2, cy + 24), Color4B(0, 0, 90, 40), 0.5f, 0.f})
                         .draw(s);
                     ++i;
                 }
         },
         0x7ed8766d11eac04cull},
        {"solid_each_blend", 200, 160, square, Color4B(60, 120, 180, 200),
         [](SoftwareBackend& s, Textures&) {
             std::vector<BlendFunc> blends{kPremultiplied, kAlpha, kAdditive, kAddOne, kOpaque};
             for (const BlendFunc& g : kGeneric)
                 blends.push_back(g);
             for (std::size_t i = 0; i < blends.size(); ++i) {
                 float x = 12.f + float(i % 6) * 32.f, y = 30.f + float(i / 6) * 60.f;
                 Batch(nullptr, blends[i])
                     .quad(Point(x, y), 40.f, 50.f, int(i) * 3, Color4B(200, 100, 50, 140))
                     .quad(Point(x + 9.f, y + 12.f), 30.f, 30.f, 4, Color4B(0, 255, 128, 255))
                     .draw(s);
             }
         },
         0x1f26abbcd02d5942ull},
        // A design area of another shape (letter-boxed) and batches clipped inside it.
        {"letterbox_and_clip", 150, 170, Size(300, 200), Color4B(5, 5, 5, 255),
         [](SoftwareBackend& s, Textures& t) {
             Texture2D* tex = t.premultiplied(50, 50, 21);
             Batch a(tex, kPremultiplied);
             a.quad(Point(150, 100), 380, 260, 1, Color4B::WHITE);
             a.draw(s);
             Batch b(tex, kAdditive);
             b.clipped = true;
             b.clip = Rect(40.3f, 30.7f, 121.9f, 80.2f);
             b.quad(Point(120, 90), 200, 150, -3, Color4B(255, 255, 255, 200));
             b.draw(s);
             Batch c(nullptr, kAlpha);
             c.clipped = true;
             c.clip = Rect(-50, 150, 1000, 1000); // partly outside the design area
             c.quad(Point(150, 180), 400, 100, 31, Color4B(255, 0, 0, 128));
             c.draw(s);
         },
         0xb279276002617080ull},
        // Coordinates past the texture's edges, tiny and very wide textures, slivers, degenerate
        // and far-away triangles, and coordinates that are not numbers.
        {"edges_and_oddities", 131, 97, Size(131, 97), Color4B(0, 0, 0, 255),
         [](SoftwareBackend& s, Textures& t) {
             Batch(t.premultiplied(5, 3, 22), kPremultiplied)
                 .quad(Point(30, 30), 50, 40, 1, Color4B::WHITE, -0.5f, -0.25f, 1.5f, 1.75f)
                 .draw(s);
             Batch(t.premultiplied(1, 1, 23), kPremultiplied)
                 .quad(Point(90, 25), 30, 30, 0, Color4B::WHITE)
                 .draw(s);
             Batch(t.premultiplied(8200, 2, 24), kPremultiplied)
                 .quad(Point(65, 60), 120, 10, 31, Color4B(255, 255, 255, 255), 0.3f, 0.f, 0.31f, 1.f)
                 .draw(s);
             Batch(t.straight(2, 7, 25), kAlpha)
                 .quad(Point(100, 75), 40, 3, 7, Color4B::WHITE)
                 .quad(Point(100, 75), 0.4f, 60, 0, Color4B::WHITE)
                 .draw(s);
             const float nan = std::nanf("");
             Batch(nullptr, kPremultiplied)
                 .triangle({Point(10, 90), Color4B::WHITE}, {Point(120, 90), Color4B::WHITE},
                           {Point(60, 90.0001f), Color4B::WHITE})
                 .triangle({Point(-1e7f, -1e7f), Color4B(0, 80, 0, 255)},
                           {Point(1e7f, -1e7f), Color4B(0, 80, 0, 255)},
                           {Point(0, 95), Color4B(0, 80, 0, 255)})
                 .triangle({Point(nan, 10), Color4B::WHITE}, {Point(50, 50), Color4B::WHITE},
                           {Point(60, 10), Color4B::WHITE})
                 .triangle({Point(5, 5), Color4B::WHITE}, {Point(5, 5), Color4B::WHITE},
                           {Point(5, 5), Color4B::WHITE})
                 .draw(s);
         },
         0x935e57baa77ee88aull},
        // Textures too wide for the integer rows: every simple blend through the float rows.
        {"wide_texture_blends", 160, 100, Size(160, 100), Color4B(50, 20, 80, 255),
         [](SoftwareBackend& s, Textures& t) {
             Texture2D* tex[] = {t.premultiplied(8200, 3, 28), t.straight(8200, 3, 29)};
             const BlendFunc blends[] = {kPremultiplied, kAlpha, kAdditive, kAddOne, kOpaque};
             int i = 0;
             for (Texture2D* x : tex)
                 for (const BlendFunc& b : blends) {
                     const float cx = 16.f + float(i % 5) * 32.f, cy = 25.f + float(i / 5) * 50.f;
                     Batch(x, b)
                         .quad(Point(cx, cy), 30, 40, i * 5 + 2, kTints[std::size_t(i) % kTints.size()],
                               float(i) / 16, 0.f, float(i) / 16 + 1.f / 256, 1.f)
                         .draw(s);
                     ++i;
                 }
         },
         0xc0b46ce267dfeb18ull},
        {"random_soup", 160, 120, Size(480, 360), Color4B(40, 30, 20, 255),
         [](SoftwareBackend& s, Textures& t) { randomSoup(s, t, 99, 300); }, 0x9fac97e7a034ee2bull},
        {"random_soup_clear_target", 97, 131, Size(97, 131), Color4B(0, 0, 0, 0),
         [](SoftwareBackend& s, Textures& t) { randomSoup(s, t, 1234, 200); }, 0x976b5c9a6b90081dull},
        // The game's surface: 414 x 736 for 1242 x 2208, a sheet's worth of small sprites in one batch.
        {"game_surface", 414, 736, Size(1242, 2208), Color4B(0, 0, 0, 255),
         [](SoftwareBackend& s, Textures& t) {
             Texture2D* sheet = t.premultiplied(256, 256, 26);
             Texture2D* glow = t.premultiplied(32, 32, 27);
             Xorshift r(7);
             Batch sprites(sheet, kPremultiplied), sparks(glow, kAdditive);
             for (int i = 0; i < 600; ++i) {
                 float u = float(r.below(4)) * 0.25f, v = float(r.below(4)) * 0.25f;
                 const Point at = r.point(0, 1242, 0, 2208), size = r.point(40, 200, 40, 200);
                 sprites.quad(at, size.x, size.y, r.below(32), kGreys[std::size_t(i) % kGreys.size()], u, v,
                              u + 0.24f, v + 0.24f);
             }
             for (int i = 0; i < 300; ++i)
                 sparks.quad(r.point(0, 1242, 0, 2208), 60, 60, 0, kTints[std::size_t(i) % 4]);
             sprites.draw(s);
             sparks.draw(s);
         },
         0x8defca0d4820fdf6ull},
    };
}

void PrintTo(const Scene& scene, std::ostream* os) {
    *os << scene.name;
}

class RasteriserPixels : public testing::TestWithParam<Scene> {};

std::uint64_t drawScene(const Scene& scene, unsigned threads) {
    SoftwareBackend backend(scene.width, scene.height);
    backend.setThreadCount(threads);
    backend.setDesignSize(scene.design);
    // A clear colour with alpha stands for a render texture, which keeps the alpha its blends give;
    // an opaque one for a frame, whose alpha stays 255.
    backend.setOpaque(scene.clear.a == 255);
    backend.setClearColor(scene.clear);
    backend.beginFrame();
    Textures textures;
    scene.draw(backend, textures);
    std::uint64_t hash = pixelHash(backend.getPixels());
    if (hash != scene.hash)
        backend.savePng(std::string(SWINGSHOT_BINARY_DIR) + "/raster_" + scene.name + ".png");
    return hash;
}

TEST_P(RasteriserPixels, MatchRecordedPicture) {
    const Scene& scene = GetParam();
    std::uint64_t one = drawScene(scene, 1);
    EXPECT_EQ(one, scene.hash) << scene.name << ": new hash 0x" << std::hex << one;
    // Bands drawn side by side give the same bytes as one thread.
    EXPECT_EQ(drawScene(scene, 3), one) << scene.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, RasteriserPixels, testing::ValuesIn(scenes()),
                         [](const testing::TestParamInfo<Scene>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
