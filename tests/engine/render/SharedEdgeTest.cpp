// Two triangles sharing an edge must cover every pixel along it exactly once: none dropped
// (a seam of the background) and none blended twice (a darker or brighter line).
#include <gtest/gtest.h>

#include <cmath>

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
