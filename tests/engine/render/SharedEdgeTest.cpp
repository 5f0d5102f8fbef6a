// Two triangles sharing an edge must cover every pixel along it exactly once: none dropped
// (a seam of the background) and none blended twice (a darker or brighter line).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBackend.h"

using namespace engine;

namespace {

// Quads turned by awkward angles and placed off the pixel grid, so the shared diagonal crosses
// many pixel centres at non-round positions.
TEST(SoftwareSharedEdge, RotatedQuadsLeaveNoSeamAndNoDoubleBlend) {
    // Design points three times the pixels, as the game's 1242 x 2208 on a 414 x 736 surface.
    const int size = 200;
    const float scale = 3.f;
    for (float degrees : {0.f, 7.3f, 33.f, 45.f, 61.7f, 90.f, 128.4f, 151.1f, 203.9f, 299.3f}) {
        SoftwareBackend backend(size, size);
        backend.setDesignSize(Size(size * scale, size * scale));
        backend.setClearColor(Color4B(0, 0, 0, 255));
        Renderer renderer;
        renderer.setBackend(&backend);
        renderer.beginFrame();

        const float r = degreesToRadians(degrees);
        const Point c(100.37f, 99.61f), ax = Point(std::cos(r), std::sin(r)) * 61.3f,
                                        ay = Point(-std::sin(r), std::cos(r)) * 47.9f;
        Vertex quad[4];
        const Point corners[4] = {c - ax - ay, c + ax - ay, c - ax + ay, c + ax + ay};
        for (int i = 0; i < 4; ++i) {
            quad[i].position = corners[i] * scale;
            quad[i].color = Color4B(128, 128, 128, 128); // premultiplied half white
        }
        renderer.addQuad(nullptr, BlendFunc::ALPHA_PREMULTIPLIED, quad);
        renderer.endFrame();

        // Pixels well inside the quad, where both triangles meet along the diagonal, are all equal.
        int inside = 0, wrong = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                Point d = Point(x + 0.5f, size - (y + 0.5f)) - c;
                float u = d.dot(ax) / ax.lengthSquared(), v = d.dot(ay) / ay.lengthSquared();
                if (std::fabs(u) > 0.95f || std::fabs(v) > 0.95f) continue;
                ++inside;
                Color4B p = backend.pixelAt(x, y);
                if (std::abs(int(p.r) - 128) > 1) ++wrong;
            }
        }
        EXPECT_GT(inside, 1000) << degrees;
        EXPECT_EQ(wrong, 0) << "pixels dropped or blended twice at " << degrees << " degrees";
    }
}

// Upright quads, as sprites are, whose corners sit on pixel centres (or a third of a pixel off)
// on a surface of a third of the design size: their diagonals run through many pixel centres,
// where each of the two triangles must decide alike (the logo once showed a dotted line there).
TEST(SoftwareSharedEdge, DiagonalsThroughPixelCentresAreDrawnOnce) {
    const int width = 414, height = 480;
    struct Case {
        float left, bottom, w, h; // pixels
    };
    // Sides in ratios of small numbers, so the diagonal meets pixel centres again and again; the
    // first is the logo as a 414-pixel-wide screen shows it.
    const Case cases[] = {{57.f, 284.f + 2.f / 3, 300.f, 166.f + 2.f / 3},
                          {20.5f, 30.5f, 90.f, 50.f},
                          {10.5f, 120.5f, 117.f, 65.f},
                          {15.5f, 300.5f, 70.f, 42.f},
                          {200.5f, 5.5f, 120.f, 96.f},
                          {250.5f, 150.5f, 60.f, 60.f},
                          {21.f + 1.f / 3, 400.5f, 90.f, 36.f},
                          {300.5f, 250.f + 1.f / 3, 7.f, 200.f}};
    for (const Case& q : cases) {
        for (float turn : {0.f, 1.f}) {
            SoftwareBackend backend(width, height);
            backend.setDesignSize(Size(width * 3.f, height * 3.f));
            Renderer renderer;
            renderer.setBackend(&backend);
            renderer.beginFrame();
            Vertex quad[4];
            const Point corners[4] = {Point(q.left, q.bottom), Point(q.left + q.w, q.bottom),
                                      Point(q.left, q.bottom + q.h), Point(q.left + q.w, q.bottom + q.h)};
            // Also mirrored, so the other diagonal direction is drawn too.
            for (int i = 0; i < 4; ++i) {
                Point c = corners[turn > 0.f ? (i ^ 1) : i];
                quad[i].position = Point(c.x * 3.f, c.y * 3.f);
                quad[i].color = Color4B(128, 128, 128, 128); // premultiplied half white over black
            }
            renderer.addQuad(nullptr, BlendFunc::ALPHA_PREMULTIPLIED, quad);
            renderer.endFrame();
            // Every pixel whose centre is inside, away from the outline, is blended once.
            int inside = 0, dropped = 0, twice = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const float cx = x + 0.5f, cy = height - (y + 0.5f);
                    if (cx <= q.left + 0.01f || cx >= q.left + q.w - 0.01f || cy <= q.bottom + 0.01f ||
                        cy >= q.bottom + q.h - 0.01f)
                        continue;
                    ++inside;
                    const int r = backend.pixelAt(x, y).r;
                    dropped += r < 100;
                    twice += r > 150;
                }
            }
            const std::string what = std::to_string(q.w) + " x " + std::to_string(q.h) + " at " +
                                     std::to_string(q.left) + ", " + std::to_string(q.bottom);
            EXPECT_GT(inside, 20) << what;
            EXPECT_EQ(dropped, 0) << what;
            EXPECT_EQ(twice, 0) << what;
        }
    }
}

} // namespace

namespace {

// A big quad whose top and bottom edges rise by a hair over its width: far from such an edge its
// crossing lies millions of pixels away, which must narrow nothing (it once emptied whole rows).
TEST(SoftwareSharedEdge, EdgesAHairOffLevelDropNoRows) {
    for (float rise : {6e-5f, -6e-5f, 1e-4f, 2e-3f}) {
        SoftwareBackend backend(414, 736);
        backend.setDesignSize(Size(414, 736));
        Renderer renderer;
        renderer.setBackend(&backend);
        renderer.beginFrame();
        Vertex quad[4];
        const Point corners[4] = {Point(5, 30), Point(409, 30 + rise), Point(5, 720), Point(409, 720 + rise)};
        for (int i = 0; i < 4; ++i) {
            quad[i].position = corners[i];
            quad[i].color = Color4B::WHITE;
        }
        renderer.addQuad(nullptr, BlendFunc::ALPHA_PREMULTIPLIED, quad);
        renderer.endFrame();
        int missing = 0;
        for (int y = 20; y < 700; ++y)
            for (int x = 6; x < 408; ++x)
                missing += backend.pixelAt(x, y).r != 255;
        EXPECT_EQ(missing, 0) << "rise " << rise;
    }
}

} // namespace
