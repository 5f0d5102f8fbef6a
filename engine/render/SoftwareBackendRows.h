#pragma once

// The software backend's walk over a triangle's rows: for each row the run of pixels inside it.
// A pixel is inside when its centre passes all three edges, each decided by one rounded value
// that depends only on the edge's two ends and the pixel (never on the triangle's other corner
// or on steps along the row): a triangle across an edge gets the same value negated, bit for bit,
// so with the top-left rule on exact zeros a shared edge's pixels are drawn exactly once.
// Internal to the software backend.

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

// A triangle's three edges. Edge k runs from corner k + 1 to corner k + 2 (of a triangle turned
// so that inside is positive); its value at a pixel centre (px, py) is
//     dx[k] * (py - ry[k]) - dy[k] * (px - rx[k])
// with (rx, ry) whichever end comes first by y, then x. A pixel passes an edge when the value is
// positive, or zero on an edge the triangle owns (top-left rule).
struct Edges {
    float dx[3];
    float dy[3];
    float rx[3];
    float ry[3];
    bool own[3];
    int x0 = 0;
    int x1 = 0; // the triangle's columns, x1 included
};

// The edges of the triangle with corners (x[k], y[k]) in pixels, y down, turned so that inside
// is positive, over columns x0 .. x1.
Edges edgesOf(const float x[3], const float y[3], int x0, int x1);

// Edge k's value at the centre of pixel (column, row).
inline float edgeValue(const Edges& e, int k, int column, int row) {
    return e.dx[k] * ((float(row) + 0.5f) - e.ry[k]) - e.dy[k] * ((float(column) + 0.5f) - e.rx[k]);
}

// Whether a value passes an edge (NaN never does).
inline bool passes(float value, bool own) {
    return value > 0.f || (value == 0.f && own);
}

// One row's run: pixels lo .. hi are inside and no other of the row is; w holds the three edge
// values at lo, to step the attributes along the row from there (by -dy a pixel).
struct Row {
    int lo = 0;
    int hi = -1;
    float w[3];
};

// The row whose pixel centres are at y + 0.5; false when none of its pixels is inside.
bool rowAt(const Edges& edges, int y, Row& row);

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

// A row's run: pixels start .. start + count - 1 of row y; the texture coordinates of the first
// in texels, and rounded in 1/256 texel with texel centres at 128.
struct Run {
    // Filled in whole by runsOfRows (arrays of them are scratch, left uninitialised).
    int y;
    int start;
    int count;
    std::int32_t u;
    std::int32_t v;
    float texelU;
    float texelV;
};

// The runs of rows from .. to, at most kRowsAtOnce rows; answers how many there are.
constexpr int kRowsAtOnce = 32;
int runsOfRows(const Edges& edges, const Coordinates& coordinates, int from, int to, Run* runs);
// The same runs as spans of the integer rows on a surface of width pixels a row.
int spansOfRows(const Edges& edges, const Coordinates& coordinates, int from, int to, std::uint32_t* surface,
                int width, software_spans::Span* spans);

// The runs row by row through rowAt; where the compiler targets SSE2, runsOfRows takes four rows
// side by side and must find the same runs (tests compare the two).
int runsOfRowsScalar(const Edges& edges, const Coordinates& coordinates, int from, int to, Run* runs);
#if defined(__SSE2__) && !defined(SWINGSHOT_PORTABLE_SPANS)
#define SWINGSHOT_ROWS_SSE2 1
int runsOfRowsSse2(const Edges& edges, const Coordinates& coordinates, int from, int to, Run* runs);
#endif

} // namespace software_rows
} // namespace engine
