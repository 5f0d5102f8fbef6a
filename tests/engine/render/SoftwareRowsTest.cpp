// The rasteriser's rows: the run it finds in a row must be exactly the pixels whose centres pass
// all three edges, and triangles that share an edge must share out its pixels, each to exactly
// one of them. Random triangles and fans of them, with corners on pixel centres (where ownership
// decides), on thirds of a pixel (the game's 1242-point design on 414 pixels), edges a hair off
// horizontal or vertical, slivers and long rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "SmallRandom.h"
#include "engine/render/SoftwareBackendRows.h"
#include "engine/render/SoftwareBackendSpans.h"

using namespace engine::software_rows;

namespace {

using render_test::Lcg;

constexpr int kWidth = 420, kHeight = 300;

struct Triangle {
    Edges edges;
    int y0 = 0, y1 = 0;
};

// The edges as the rasteriser sets them up for a triangle in pixels (y down): turned so that
// inside is positive, over its columns on the surface. False for a degenerate one.
bool setUp(float px[3], float py[3], Triangle& tri) {
    const float area = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
    if (!std::isfinite(area) || std::fabs(area) < 1e-8f) return false;
    if (area < 0) {
        std::swap(px[1], px[2]);
        std::swap(py[1], py[2]);
    }
    const float minX = std::min({px[0], px[1], px[2]}), maxX = std::max({px[0], px[1], px[2]});
    const float minY = std::min({py[0], py[1], py[2]}), maxY = std::max({py[0], py[1], py[2]});
    const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(kWidth - 1, int(std::ceil(maxX)));
    tri.y0 = std::max(0, int(std::floor(minY)));
    tri.y1 = std::min(kHeight - 1, int(std::ceil(maxY)));
    if (x0 > x1 || tri.y0 > tri.y1) return false;
    tri.edges = edgesOf(px, py, x0, x1);
    return true;
}

// A coordinate that often sits on a pixel centre or a third of a pixel.
float awkward(Lcg& r, float lo, float hi, int i) {
    const float f = r.in(lo, hi);
    switch (i % 4) {
    case 1:
        return std::floor(f) + 0.5f;
    case 2:
        return float(int(f * 3.f)) / 3.f;
    default:
        return f;
    }
}

std::vector<Triangle> triangles() {
    std::vector<Triangle> all;
    Lcg r{2024};
    for (int i = 0; i < 3000; ++i) {
        float px[3], py[3];
        for (int k = 0; k < 3; ++k) {
            px[k] = awkward(r, -40.f, kWidth + 40.f, i);
            py[k] = awkward(r, -40.f, kHeight + 40.f, i);
        }
        // Edges a hair off horizontal (or vertical), and slivers.
        if (i % 7 == 2) py[1] = std::nextafter(py[0], 1e9f);
        if (i % 7 == 3) px[2] = std::nextafter(std::nextafter(px[0], -1e9f), -1e9f);
        if (i % 11 == 5) px[1] = px[0] + 0.01f, py[1] = py[0] + 250.f;
        Triangle t;
        if (setUp(px, py, t)) all.push_back(t);
    }
    return all;
}

// Whether the pixel at column x of row y is well inside (1) or well outside (-1) the triangle,
// by the edge values in doubles; 0 near an edge, where rounding decides.
int clearly(const Edges& e, int x, int y) {
    int inside = 1;
    for (int k = 0; k < 3; ++k) {
        const double w = double(e.dx[k]) * (double(y) + 0.5 - double(e.ry[k])) -
                         double(e.dy[k]) * (double(x) + 0.5 - double(e.rx[k]));
        const double margin = 1e-4 * (std::fabs(double(e.dx[k])) + std::fabs(double(e.dy[k]))) * 1000.0;
        if (w < -margin) return -1;
        if (w <= margin) inside = 0;
    }
    return inside;
}

bool inside(const Edges& e, int x, int y) {
    for (int k = 0; k < 3; ++k)
        if (!passes(edgeValue(e, k, x, y), e.own[k])) return false;
    return true;
}

TEST(SoftwareRows, RunsAreExactlyThePixelsInside) {
    int rows = 0, drawn = 0;
    for (const Triangle& t : triangles()) {
        for (int y = t.y0; y <= t.y1; ++y) {
            Row row;
            const bool any = rowAt(t.edges, y, row);
            ++rows;
            drawn += any;
            for (int x = t.edges.x0; x <= t.edges.x1; ++x) {
                const bool inRun = any && x >= row.lo && x <= row.hi;
                ASSERT_EQ(inRun, inside(t.edges, x, y)) << "pixel " << x << " of row " << y;
                // And the edge values are the right ones: well inside is in, well outside out.
                const int side = clearly(t.edges, x, y);
                if (side != 0) {
                    ASSERT_EQ(side > 0, inRun) << "pixel " << x << " of row " << y;
                }
            }
            if (any) {
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(row.w[k], edgeValue(t.edges, k, row.lo, y)) << "the values at the run's start";
            }
        }
    }
    EXPECT_GT(drawn, rows / 2);
}

// Convex polygons cut into fans from their first corner (a quad is two triangles across its
// diagonal): every pixel is drawn at most once, and every pixel well inside the polygon, on a
// diagonal or not, exactly once.
TEST(SoftwareRows, TrianglesAcrossAnEdgeDrawItsPixelsExactlyOnce) {
    Lcg r{77};
    std::vector<int> cover(std::size_t(kWidth) * kHeight);
    long interior = 0, holes = 0, twice = 0;
    for (int n = 0; n < 400; ++n) {
        const int corners = 4 + n % 4;
        const float cx = awkward(r, 40.f, kWidth - 40.f, n), cy = awkward(r, 40.f, kHeight - 40.f, n);
        const float rx = r.in(3.f, 150.f), ry = r.in(3.f, 120.f);
        std::vector<float> angles;
        for (int k = 0; k < corners; ++k)
            angles.push_back(r.in(0.f, 6.2831f));
        std::sort(angles.begin(), angles.end());
        std::vector<double> xs, ys;
        for (float a : angles) {
            const float x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
            xs.push_back(awkward(r, x, x, n));
            ys.push_back(awkward(r, y, y, n));
        }
        // How far (in pixels) a point is inside side k.
        auto inside = [&](int k, double px, double py) {
            const std::size_t a = std::size_t(k), b = std::size_t((k + 1) % corners);
            const double dx = xs[b] - xs[a], dy = ys[b] - ys[a];
            const double length = std::sqrt(dx * dx + dy * dy);
            return length < 1e-9 ? -1.0 : (dx * (py - ys[a]) - dy * (px - xs[a])) / length;
        };
        auto depth = [&](double px, double py) {
            double least = 1e30;
            for (int k = 0; k < corners; ++k)
                least = std::min(least, inside(k, px, py));
            return least;
        };
        // Snapping may have bent the polygon: every corner off a side must lie well inside it.
        bool convex = true;
        for (int k = 0; k < corners; ++k)
            for (int j = 2; j < corners; ++j) {
                const std::size_t c = std::size_t((k + j) % corners);
                convex = convex && inside(k, xs[c], ys[c]) > 0.5;
            }
        if (!convex) continue;
        std::fill(cover.begin(), cover.end(), 0);
        for (int k = 1; k + 1 < corners; ++k) {
            float px[3] = {float(xs[0]), float(xs[std::size_t(k)]), float(xs[std::size_t(k) + 1])};
            float py[3] = {float(ys[0]), float(ys[std::size_t(k)]), float(ys[std::size_t(k) + 1])};
            Triangle t;
            if (!setUp(px, py, t)) continue;
            for (int y = t.y0; y <= t.y1; ++y) {
                Row row;
                if (!rowAt(t.edges, y, row)) continue;
                for (int x = row.lo; x <= row.hi; ++x)
                    ++cover[std::size_t(y) * kWidth + std::size_t(x)];
            }
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int c = cover[std::size_t(y) * kWidth + std::size_t(x)];
                twice += c > 1;
                if (depth(x + 0.5, y + 0.5) > 1e-3) {
                    ++interior;
                    holes += c == 0;
                }
            }
        }
    }
    EXPECT_GT(interior, 100000);
    EXPECT_EQ(holes, 0) << "pixels inside drawn by no triangle";
    EXPECT_EQ(twice, 0) << "pixels drawn by two triangles";
}

#if defined(SWINGSHOT_ROWS_SSE2)
// Four rows side by side find the runs row by row finds, with the same texture coordinates.
TEST(SoftwareRows, VectorWalkMatchesRowByRowWalk) {
    const std::vector<Triangle> all = triangles();
    for (const Triangle& t : all) {
        Coordinates c;
        // Now and then coordinates too large to round in an int's way, which take the library's.
        const float far = (&t - &all.front()) % 9 == 4 ? 3e6f : 1.f;
        for (int k = 0; k < 3; ++k) {
            c.u[k] = (10.f + 37.f * float(k) + t.edges.dx[k]) * far;
            c.v[k] = 5.f + 11.f * float(k) - t.edges.ry[k];
        }
        c.inverseArea = 1.f / 1234.5f;
        c.du = 300;
        c.dv = -17;
        for (int from = t.y0; from <= t.y1; from += kRowsAtOnce) {
            const int to = std::min(t.y1, from + kRowsAtOnce - 1);
            engine::software_rows::Run portable[kRowsAtOnce], vector[kRowsAtOnce];
            const int n = runsOfRowsScalar(t.edges, c, from, to, portable);
            ASSERT_EQ(n, runsOfRowsSse2(t.edges, c, from, to, vector));
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(portable[i].y, vector[i].y);
                ASSERT_EQ(portable[i].start, vector[i].start) << "row " << portable[i].y;
                ASSERT_EQ(portable[i].count, vector[i].count) << "row " << portable[i].y;
                ASSERT_EQ(portable[i].u, vector[i].u);
                ASSERT_EQ(portable[i].v, vector[i].v);
                ASSERT_EQ(0, std::memcmp(&portable[i].texelU, &vector[i].texelU, sizeof(float)));
                ASSERT_EQ(0, std::memcmp(&portable[i].texelV, &vector[i].texelV, sizeof(float)));
            }
        }
    }
}
#endif

} // namespace
