#pragma once

// The software backend's walk over a triangle's rows: for each row the stretch of pixels its
// edges may cover, the edge values there, and the run of pixels actually inside, exactly as the
// per-pixel test stepping w += step along the row would find it. A portable version and, where
// the compiler targets SSE2, one that takes the three edges side by side and gives the same
// answers. Internal to the software backend; tests compare the two.

#include <cmath>
#include <cstdint>

namespace engine {
namespace software_spans {
struct Span;
}
namespace software_rows {

// std::lround, std::floor and std::ceil as the rasteriser uses them, without the library calls
// where the value fits a float's whole numbers (they answer the same there).
inline long roundToInt(float v) {
    if (!(std::fabs(v) < 1073741824.f)) return std::lround(v);
    const long t = long(v);
    const float rest = v - float(t); // exact: t is v without its fraction
    return t + long(rest >= 0.5f) - long(rest <= -0.5f);
}
inline float floorOf(float v) {
    if (!(std::fabs(v) < 8388608.f)) return std::floor(v);
    const float t = float(int(v));
    return t > v ? t - 1.f : t;
}
inline float ceilOf(float v) {
    if (!(std::fabs(v) < 8388608.f)) return std::ceil(v);
    const float t = float(int(v));
    return t < v ? t + 1.f : t;
}

// A triangle's three edges over its rows. Edge k has the value
//     dx[k] * (py - ay[k]) - across[k]
// at the centre of pixel column x0 of the row whose centre is py, and changes by step[k] per
// pixel along the row; a pixel is inside when every value is positive, or zero on an owned edge.
struct Edges {
    float ay[3];
    float dx[3];
    float across[3];
    float step[3];
    bool own[3];
    int x0 = 0;
    int x1 = 0; // the triangle's columns, x1 included
};

// One row. Pixels lo .. hi may be inside; w holds the edge values at lo and flip, for each edge
// that changes along the row, a step from lo near where its test flips.
struct Row {
    int lo = 0;
    int hi = -1;
    alignas(16) float w[4];
    int flip[3];
};

// The row whose pixel centres are at y + 0.5; false when no pixel of it can be inside.
bool rowAt(const Edges& edges, int y, Row& row);
// The pixels of the row inside all three edges, first .. last counted from lo (empty when
// first > last): one run, since each edge's test flips at most once along a row.
void runOfRow(const Edges& edges, const Row& row, int& first, int& last);

// What the rows of a one-colour textured triangle start from besides their runs: the texture
// coordinates at the vertices in texels (vertex k is the one edge k faces: its weight is edge k's
// value over the area), the triangle's 1 / area, and the fixed-point step per pixel.
struct Coordinates {
    float u[3];
    float v[3];
    float inverseArea = 0.f;
    std::int32_t du = 0;
    std::int32_t dv = 0;
};

// A row's run: pixels start .. start + count - 1 of row y; u, v of the first in 1/256 texel with
// texel centres at 128, each rounded at the row's lo and stepped by du, dv from there; and the
// row's lo with the texture coordinates there in texels, unrounded.
struct Run {
    // Filled in whole by runsOfRows (arrays of them are scratch, left uninitialised).
    int y;
    int start;
    int count;
    std::int32_t u;
    std::int32_t v;
    int lo;
    float uAtLo;
    float vAtLo;
};

// The runs of rows from .. to, at most kRowsAtOnce rows; answers how many there are.
constexpr int kRowsAtOnce = 32;
int runsOfRows(const Edges& edges, const Coordinates& coordinates, int from, int to, Run* runs);
// The same runs as spans of the integer rows on a surface of width pixels a row.
int spansOfRows(const Edges& edges, const Coordinates& coordinates, int from, int to, std::uint32_t* surface,
                int width, software_spans::Span* spans);

bool rowAtScalar(const Edges& edges, int y, Row& row);
void runOfRowScalar(const Edges& edges, const Row& row, int& first, int& last);
int runsOfRowsScalar(const Edges& edges, const Coordinates& coordinates, int from, int to, Run* runs);
int spansOfRowsScalar(const Edges& edges, const Coordinates& coordinates, int from, int to,
                      std::uint32_t* surface, int width, software_spans::Span* spans);

#if defined(__SSE2__) && !defined(SWINGSHOT_PORTABLE_SPANS)
#define SWINGSHOT_ROWS_SSE2 1
bool rowAtSse2(const Edges& edges, int y, Row& row);
void runOfRowSse2(const Edges& edges, const Row& row, int& first, int& last);
// Four rows side by side.
int runsOfRowsSse2(const Edges& edges, const Coordinates& coordinates, int from, int to, Run* runs);
int spansOfRowsSse2(const Edges& edges, const Coordinates& coordinates, int from, int to,
                    std::uint32_t* surface, int width, software_spans::Span* spans);
#endif

} // namespace software_rows
} // namespace engine
