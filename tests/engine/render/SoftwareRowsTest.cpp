// The rasteriser's rows: the run it finds in a row must be exactly the pixels the per-pixel test
// passes when it steps the edge values along the row, and the vector walk must find the same
// runs as the portable one. Random triangles, with edges on pixel centres (where ownership
// decides), edges a hair off horizontal or vertical, slivers and long rows.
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

struct Triangle {
    Edges edges;
    int y0 = 0, y1 = 0;
};

// The edges as the rasteriser sets them up for a triangle in pixels (y down), counter-clockwise
// turned clockwise; false for a degenerate one.
bool setUp(float px[3], float py[3], int width, int height, Triangle& tri) {
    auto edge = [](float ax, float ay, float bx, float by, float x, float y) {
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    };
    float area = edge(px[0], py[0], px[1], py[1], px[2], py[2]);
    if (!std::isfinite(area) || std::fabs(area) < 1e-8f) return false;
    if (area < 0) {
        std::swap(px[1], px[2]);
        std::swap(py[1], py[2]);
    }
    const float minX = std::min({px[0], px[1], px[2]}), maxX = std::max({px[0], px[1], px[2]});
    const float minY = std::min({py[0], py[1], py[2]}), maxY = std::max({py[0], py[1], py[2]});
    Edges& e = tri.edges;
    e.x0 = std::max(0, int(std::floor(minX)));
    e.x1 = std::min(width - 1, int(std::ceil(maxX)));
    tri.y0 = std::max(0, int(std::floor(minY)));
    tri.y1 = std::min(height - 1, int(std::ceil(maxY)));
    if (e.x0 > e.x1 || tri.y0 > tri.y1) return false;
    const float cx = e.x0 + 0.5f;
    for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        const float dx = px[b] - px[a], dy = py[b] - py[a];
        e.ay[k] = py[a];
        e.dx[k] = dx;
        e.across[k] = dy * (cx - px[a]);
        e.step[k] = -dy;
        e.own[k] = dy > 0.f || (dy == 0.f && dx > 0.f);
    }
    return true;
}

// The per-pixel test stepped along the whole row from lo: the pixels that pass, as first .. last.
void stepped(const Edges& e, const Row& row, int& first, int& last) {
    float w[3] = {row.w[0], row.w[1], row.w[2]};
    first = -1;
    last = -2;
    for (int n = 0; n <= row.hi - row.lo; ++n) {
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            inside = inside && w[k] >= 0 && (w[k] != 0 || e.own[k]);
        if (inside) {
            if (first < 0) first = n;
            EXPECT_TRUE(last == -2 || last == n - 1) << "a row's inside pixels are not one run";
            last = n;
        }
        for (int k = 0; k < 3; ++k)
            w[k] += e.step[k];
    }
    if (first < 0) first = 0, last = -1;
}

std::vector<Triangle> triangles() {
    std::vector<Triangle> all;
    Lcg r{2024};
    const int width = 420, height = 300;
    for (int i = 0; i < 3000; ++i) {
        float px[3], py[3];
        for (int k = 0; k < 3; ++k) {
            px[k] = r.in(-40.f, width + 40.f);
            py[k] = r.in(-40.f, height + 40.f);
            // Vertices on pixel centres put edges through them.
            if (i % 4 == 1) px[k] = std::floor(px[k]) + 0.5f, py[k] = std::floor(py[k]) + 0.5f;
        }
        // Edges a hair off horizontal (or vertical), and slivers.
        if (i % 7 == 2) py[1] = std::nextafter(py[0], 1e9f);
        if (i % 7 == 3) px[2] = std::nextafter(std::nextafter(px[0], -1e9f), -1e9f);
        if (i % 11 == 5) px[1] = px[0] + 0.01f, py[1] = py[0] + 250.f;
        Triangle t;
        if (setUp(px, py, width, height, t)) all.push_back(t);
    }
    return all;
}

// Whether the pixel at column x of row y is well inside (1) or well outside (-1) the triangle,
// by the edge values in doubles; 0 near an edge, where rounding decides.
int clearly(const Edges& e, int x, int y) {
    int inside = 1;
    for (int k = 0; k < 3; ++k) {
        const double w = double(e.dx[k]) * (double(y) + 0.5 - double(e.ay[k])) - double(e.across[k]) +
                         double(e.step[k]) * double(x - e.x0);
        const double margin = 1e-3 * (std::fabs(double(e.dx[k])) * 500.0 + std::fabs(double(e.across[k])) +
                                      std::fabs(double(e.step[k])) * 500.0);
        if (w < -margin) return -1;
        if (w <= margin) inside = 0;
    }
    return inside;
}

TEST(SoftwareRows, RunsArePixelsThePerPixelTestPasses) {
    int rows = 0, drawn = 0;
    for (const Triangle& t : triangles()) {
        for (int y = t.y0; y <= t.y1; ++y) {
            Row row;
            int first = 0, last = -1;
            if (rowAtScalar(t.edges, y, row)) {
                int want = 0, wantLast = 0;
                runOfRowScalar(t.edges, row, first, last);
                stepped(t.edges, row, want, wantLast);
                ++rows;
                drawn += first <= last;
                if (want > wantLast) {
                    ASSERT_GT(first, last) << "row " << y << " should be empty";
                } else {
                    ASSERT_EQ(first, want) << "row " << y;
                    ASSERT_EQ(last, wantLast) << "row " << y;
                }
                first += row.lo;
                last += row.lo;
            }
            // However the row was narrowed, pixels well inside are drawn and pixels well outside not.
            for (int x = t.edges.x0; x <= t.edges.x1; ++x) {
                const int side = clearly(t.edges, x, y);
                if (side == 0) continue;
                ASSERT_EQ(side > 0, x >= first && x <= last) << "pixel " << x << " of row " << y;
            }
        }
    }
    EXPECT_GT(drawn, rows / 2);
}

#if defined(SWINGSHOT_ROWS_SSE2)
TEST(SoftwareRows, VectorWalkMatchesPortableWalk) {
    const std::vector<Triangle> all = triangles();
    std::vector<std::uint32_t> surface(420 * 300);
    for (const Triangle& t : all) {
        Coordinates c;
        // Now and then coordinates too large to round in an int's way, which take the library's.
        const float far = (&t - &all.front()) % 9 == 4 ? 3e6f : 1.f;
        for (int k = 0; k < 3; ++k) {
            c.u[k] = (10.f + 37.f * float(k) + t.edges.dx[k]) * far;
            c.v[k] = 5.f + 11.f * float(k) - t.edges.ay[k];
        }
        c.inverseArea = 1.f / 1234.5f;
        c.du = 300;
        c.dv = -17;
        for (int y = t.y0; y <= t.y1; ++y) {
            Row a, b;
            const bool hasA = rowAtScalar(t.edges, y, a), hasB = rowAtSse2(t.edges, y, b);
            ASSERT_EQ(hasA, hasB) << "row " << y;
            if (!hasA) continue;
            ASSERT_EQ(a.lo, b.lo);
            ASSERT_EQ(a.hi, b.hi);
            ASSERT_EQ(0, std::memcmp(a.w, b.w, sizeof(float) * 3));
            ASSERT_TRUE(std::equal(a.flip, a.flip + 3, b.flip));
            int firstA = 0, lastA = 0, firstB = 0, lastB = 0;
            runOfRowScalar(t.edges, a, firstA, lastA);
            runOfRowSse2(t.edges, b, firstB, lastB);
            ASSERT_EQ(firstA <= lastA, firstB <= lastB);
            if (firstA <= lastA) {
                ASSERT_EQ(firstA, firstB);
                ASSERT_EQ(lastA, lastB);
            }
        }
        for (int from = t.y0; from <= t.y1; from += kRowsAtOnce) {
            const int to = std::min(t.y1, from + kRowsAtOnce - 1);
            engine::software_rows::Run portable[kRowsAtOnce], vector[kRowsAtOnce];
            const int n = runsOfRowsScalar(t.edges, c, from, to, portable);
            ASSERT_EQ(n, runsOfRowsSse2(t.edges, c, from, to, vector));
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(portable[i].y, vector[i].y);
                ASSERT_EQ(portable[i].start, vector[i].start);
                ASSERT_EQ(portable[i].count, vector[i].count);
                ASSERT_EQ(portable[i].u, vector[i].u);
                ASSERT_EQ(portable[i].v, vector[i].v);
                ASSERT_EQ(portable[i].lo, vector[i].lo);
                ASSERT_EQ(0, std::memcmp(&portable[i].uAtLo, &vector[i].uAtLo, sizeof(float)));
                ASSERT_EQ(0, std::memcmp(&portable[i].vAtLo, &vector[i].vAtLo, sizeof(float)));
            }
            engine::software_spans::Span asSpans[kRowsAtOnce], vectorSpans[kRowsAtOnce];
            ASSERT_EQ(n, spansOfRowsScalar(t.edges, c, from, to, surface.data(), 420, asSpans));
            ASSERT_EQ(n, spansOfRowsSse2(t.edges, c, from, to, surface.data(), 420, vectorSpans));
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(asSpans[i].dst, vectorSpans[i].dst);
                ASSERT_EQ(asSpans[i].count, portable[i].count);
                ASSERT_EQ(asSpans[i].room, vectorSpans[i].room);
                ASSERT_EQ(asSpans[i].u, portable[i].u);
                ASSERT_EQ(vectorSpans[i].u, portable[i].u);
                ASSERT_EQ(vectorSpans[i].v, portable[i].v);
            }
        }
    }
}
#endif

} // namespace
