// The same answers on every machine: float arithmetic exactly as written, never fused.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "engine/render/SoftwareBackendRows.h"

#include "engine/render/SoftwareBackendSpans.h"

#include <algorithm>
#include <cmath>

#if defined(SWINGSHOT_ROWS_SSE2)
#include <emmintrin.h>
#endif

namespace engine {
namespace software_rows {

namespace {

// A guess of a column from a crossing t columns past x0, kept to x0 - 1 .. x1 + 1.
inline int columnNear(const Edges& e, float t) {
    if (!(t > -1e9f)) return e.x0 - 1;
    if (!(t < 1e9f)) return e.x1 + 1;
    return std::clamp(e.x0 + int(t), e.x0 - 1, e.x1 + 1);
}

// Along a row an edge's value moves one way only: x - rx rounds monotonically, and so do the
// product and the difference. Its test flips at most once, so one column settles it.

// For an edge whose value grows along the row: the first column of x0 .. x1 that passes (x1 + 1
// for none), checked at the guess and searched by halves when the guess is off.
int firstPassing(const Edges& e, int k, int y, int guess) {
    auto pass = [&](int x) { return passes(edgeValue(e, k, x, y), e.own[k]); };
    const int n = std::clamp(guess, e.x0, e.x1 + 1);
    const bool passesAtN = n > e.x1 || pass(n);
    if (passesAtN && (n == e.x0 || !pass(n - 1))) return n;
    // The first to pass lies in lo .. hi.
    int lo = passesAtN ? e.x0 : n + 1, hi = passesAtN ? n - 1 : e.x1 + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pass(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// For an edge whose value shrinks along the row: the last column that passes (x0 - 1 for none).
int lastPassing(const Edges& e, int k, int y, int guess) {
    auto pass = [&](int x) { return passes(edgeValue(e, k, x, y), e.own[k]); };
    const int n = std::clamp(guess, e.x0 - 1, e.x1);
    const bool passesAtN = n < e.x0 || pass(n);
    if (passesAtN && (n == e.x1 || !pass(n + 1))) return n;
    // The last to pass lies in lo .. hi.
    int lo = passesAtN ? n + 1 : e.x0 - 1, hi = passesAtN ? e.x1 : n - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (pass(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

inline bool ownsEdge(float dx, float dy) {
    return dy > 0.f || (dy == 0.f && dx > 0.f);
}

// The span of the integer rows a run is.
inline software_spans::Span spanOf(const Run& run, std::uint32_t* surface, int width, const Coordinates& c) {
    software_spans::Span span;
    span.dst = surface + std::size_t(run.y) * std::size_t(width) + run.start;
    span.count = run.count;
    span.room = width - run.start;
    span.u = run.u;
    span.v = run.v;
    span.du = c.du;
    span.dv = c.dv;
    return span;
}

// A run from a row's edge values at its first pixel.
inline Run runFrom(const Coordinates& c, int y, const Row& row) {
    const float l0 = row.w[0] * c.inverseArea, l1 = row.w[1] * c.inverseArea, l2 = row.w[2] * c.inverseArea;
    const float u = c.u[0] * l0 + c.u[1] * l1 + c.u[2] * l2;
    const float v = c.v[0] * l0 + c.v[1] * l1 + c.v[2] * l2;
    Run run;
    run.y = y;
    run.start = row.lo;
    run.count = row.hi - row.lo + 1;
    // Unsigned: a coordinate far outside the texture wraps instead of overflowing.
    run.u = std::int32_t(std::uint32_t(roundToInt(u * 256.f)));
    run.v = std::int32_t(std::uint32_t(roundToInt(v * 256.f)));
    run.texelU = u;
    run.texelV = v;
    return run;
}

template <class Out> int walk(const Edges& edges, const Coordinates& coordinates, int from, int to, Out out) {
    int found = 0;
    Row row;
    for (int y = from; y <= to; ++y) {
        if (!rowAt(edges, y, row)) continue;
        out(runFrom(coordinates, y, row));
        ++found;
    }
    return found;
}

} // namespace

Edges edgesOf(const float x[3], const float y[3], int x0, int x1) {
    Edges e;
    e.x0 = x0;
    e.x1 = x1;
    for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        e.dx[k] = x[b] - x[a];
        e.dy[k] = y[b] - y[a];
        // The triangle across this edge runs it the other way: it takes the same end.
        const bool aFirst = y[a] < y[b] || (y[a] == y[b] && x[a] < x[b]);
        e.rx[k] = aFirst ? x[a] : x[b];
        e.ry[k] = aFirst ? y[a] : y[b];
        e.own[k] = ownsEdge(e.dx[k], e.dy[k]);
    }
    return e;
}

bool rowAt(const Edges& e, int y, Row& row) {
    int lo = e.x0, hi = e.x1;
    for (int k = 0; k < 3; ++k) {
        const float atX0 = edgeValue(e, k, e.x0, y);
        const float dy = e.dy[k];
        if (dy == 0.f) {
            // Level: the same value all along the row.
            if (!passes(atX0, e.own[k])) return false;
            continue;
        }
        // The value changes by -dy a column: it crosses zero about atX0 / dy columns from x0.
        const float t = atX0 / dy;
        if (dy < 0.f)
            lo = std::max(lo, firstPassing(e, k, y, columnNear(e, ceilOf(t))));
        else
            hi = std::min(hi, lastPassing(e, k, y, columnNear(e, floorOf(t))));
        if (lo > hi) return false;
    }
    row.lo = lo;
    row.hi = hi;
    for (int k = 0; k < 3; ++k)
        row.w[k] = edgeValue(e, k, lo, y);
    return true;
}

int runsOfRowsScalar(const Edges& edges, const Coordinates& coordinates, int from, int to, Run* runs) {
    int n = 0;
    return walk(edges, coordinates, from, to, [&](const Run& run) { runs[n++] = run; });
}

#if defined(SWINGSHOT_ROWS_SSE2)

namespace {

inline __m128 select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline __m128i select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

inline __m128i maxI(__m128i a, __m128i b) {
    return select(_mm_cmpgt_epi32(a, b), a, b);
}

inline __m128i minI(__m128i a, __m128i b) {
    return select(_mm_cmplt_epi32(a, b), a, b);
}

// passes() on four lanes, for an edge that owns its zeros or not.
inline __m128 passing(__m128 value, bool own) {
    return own ? _mm_cmpge_ps(value, _mm_setzero_ps()) : _mm_cmpgt_ps(value, _mm_setzero_ps());
}

// edgeValue() at a column a lane, in rows whose part along y (dx (py - ry)) is along.
inline __m128 valuesAt(const Edges& e, int k, __m128 along, __m128i columns) {
    const __m128 px = _mm_add_ps(_mm_cvtepi32_ps(columns), _mm_set1_ps(0.5f));
    return _mm_sub_ps(along, _mm_mul_ps(_mm_set1_ps(e.dy[k]), _mm_sub_ps(px, _mm_set1_ps(e.rx[k]))));
}

// Where edge k's test flips along four rows, guessed from its crossing t columns past x0 and
// checked at the exact values: the first column to pass for a growing edge (x1 + 1 for none),
// the last for a shrinking one (x0 - 1 for none). Lanes the check does not confirm are marked
// in unsure.
inline __m128i crossing(const Edges& e, int k, __m128 along, __m128 t, __m128& unsure) {
    const bool growing = e.dy[k] < 0.f;
    const __m128i first = _mm_set1_epi32(e.x0), last = _mm_set1_epi32(e.x1), one = _mm_set1_epi32(1);
    const __m128i whole = _mm_cvttps_epi32(t);
    const __m128 wholeF = _mm_cvtepi32_ps(whole);
    // ceil(t) for a growing edge, floor(t) for a shrinking one; a true mask is -1.
    const __m128i guess =
        growing ? _mm_sub_epi32(_mm_add_epi32(first, whole), _mm_castps_si128(_mm_cmplt_ps(wholeF, t)))
                : _mm_add_epi32(_mm_add_epi32(first, whole), _mm_castps_si128(_mm_cmpgt_ps(wholeF, t)));
    const __m128i n = growing ? minI(maxI(guess, first), _mm_add_epi32(last, one))
                              : minI(maxI(guess, _mm_sub_epi32(first, one)), last);
    const __m128 none = _mm_castsi128_ps(growing ? _mm_cmpgt_epi32(n, last) : _mm_cmplt_epi32(n, first));
    const __m128 noneBeside = _mm_castsi128_ps(_mm_cmpeq_epi32(n, growing ? first : last));
    const __m128i beside = growing ? _mm_sub_epi32(n, one) : _mm_add_epi32(n, one);
    const __m128 allOnes = _mm_castsi128_ps(_mm_set1_epi32(-1));
    const __m128 passN = _mm_or_ps(none, passing(valuesAt(e, k, along, n), e.own[k]));
    const __m128 failBeside =
        _mm_or_ps(noneBeside, _mm_andnot_ps(passing(valuesAt(e, k, along, beside), e.own[k]), allOnes));
    unsure = _mm_or_ps(unsure, _mm_andnot_ps(_mm_and_ps(passN, failBeside), allOnes));
    return n;
}

// roundToInt on four lanes; out marks the lanes too large for it (they take the library's).
inline __m128i roundToInts(__m128 v, int& out) {
    const __m128 abs = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    out = _mm_movemask_ps(_mm_cmpnlt_ps(abs, _mm_set1_ps(1073741824.f)));
    const __m128i whole = _mm_cvttps_epi32(v);
    const __m128 rest = _mm_sub_ps(v, _mm_cvtepi32_ps(whole));
    const __m128i up = _mm_castps_si128(_mm_cmpge_ps(rest, _mm_set1_ps(0.5f)));
    const __m128i down = _mm_castps_si128(_mm_cmple_ps(rest, _mm_set1_ps(-0.5f)));
    return _mm_add_epi32(_mm_sub_epi32(whole, up), down);
}

// rowAt and runFrom for four rows at once, a row a lane, with the same operations on each lane:
// the same values. A lane whose guessed crossing the exact values do not confirm is searched by
// rowAt itself.
template <class Out>
int walkSse2(const Edges& edges, const Coordinates& coordinates, int from, int to, Out out) {
    // Copies: what out writes cannot then change what the loop reads.
    const Edges e = edges;
    const Coordinates c = coordinates;
    const __m128i first = _mm_set1_epi32(e.x0), last = _mm_set1_epi32(e.x1);
    const __m128 allOnes = _mm_castsi128_ps(_mm_set1_epi32(-1));
    int found = 0;
    for (int y = from; y <= to; y += 4) {
        const __m128i ys = _mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3));
        const __m128 py = _mm_add_ps(_mm_cvtepi32_ps(ys), _mm_set1_ps(0.5f));
        // Rows past the last, and rows a level edge leaves out.
        __m128 left = _mm_castsi128_ps(_mm_cmpgt_epi32(ys, _mm_set1_epi32(to)));
        __m128 unsure = _mm_setzero_ps();
        __m128i lo = first, hi = last;
        __m128 along[3];
        for (int k = 0; k < 3; ++k) {
            along[k] = _mm_mul_ps(_mm_set1_ps(e.dx[k]), _mm_sub_ps(py, _mm_set1_ps(e.ry[k])));
            const __m128 atX0 = valuesAt(e, k, along[k], first);
            const float dy = e.dy[k];
            if (dy == 0.f) {
                left = _mm_or_ps(left, _mm_andnot_ps(passing(atX0, e.own[k]), allOnes));
                continue;
            }
            const __m128 t = _mm_min_ps(_mm_max_ps(_mm_div_ps(atX0, _mm_set1_ps(dy)), _mm_set1_ps(-1e9f)),
                                        _mm_set1_ps(1e9f));
            if (dy < 0.f)
                lo = maxI(lo, crossing(e, k, along[k], t, unsure));
            else
                hi = minI(hi, crossing(e, k, along[k], t, unsure));
        }
        const int skipped = _mm_movemask_ps(left);
        if (skipped == 0xF) continue;
        const int unsureLanes = _mm_movemask_ps(unsure) & ~skipped;
        const int empty = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(lo, hi))) & ~unsureLanes;
        if (((skipped | empty) & ~unsureLanes) == 0xF) continue;
        const __m128 inverse = _mm_set1_ps(c.inverseArea);
        __m128 l[3];
        for (int k = 0; k < 3; ++k)
            l[k] = _mm_mul_ps(valuesAt(e, k, along[k], lo), inverse);
        const __m128 u = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_set1_ps(c.u[0]), l[0]), _mm_mul_ps(_mm_set1_ps(c.u[1]), l[1])),
            _mm_mul_ps(_mm_set1_ps(c.u[2]), l[2]));
        const __m128 v = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_set1_ps(c.v[0]), l[0]), _mm_mul_ps(_mm_set1_ps(c.v[1]), l[1])),
            _mm_mul_ps(_mm_set1_ps(c.v[2]), l[2]));
        int wideU = 0, wideV = 0;
        alignas(16) std::int32_t los[4], his[4], us[4], vs[4];
        alignas(16) float uf[4], vf[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(los), lo);
        _mm_store_si128(reinterpret_cast<__m128i*>(his), hi);
        _mm_store_si128(reinterpret_cast<__m128i*>(us),
                        roundToInts(_mm_mul_ps(u, _mm_set1_ps(256.f)), wideU));
        _mm_store_si128(reinterpret_cast<__m128i*>(vs),
                        roundToInts(_mm_mul_ps(v, _mm_set1_ps(256.f)), wideV));
        _mm_store_ps(uf, u);
        _mm_store_ps(vf, v);
        for (int i = 0; i < 4; ++i) {
            if ((skipped | empty) >> i & 1) continue;
            if (unsureLanes >> i & 1) {
                Row row;
                if (rowAt(e, y + i, row)) {
                    out(runFrom(c, y + i, row));
                    ++found;
                }
                continue;
            }
            Run run;
            run.y = y + i;
            run.start = los[i];
            run.count = his[i] - los[i] + 1;
            run.u = (wideU >> i & 1) ? std::int32_t(std::uint32_t(std::lround(uf[i] * 256.f))) : us[i];
            run.v = (wideV >> i & 1) ? std::int32_t(std::uint32_t(std::lround(vf[i] * 256.f))) : vs[i];
            run.texelU = uf[i];
            run.texelV = vf[i];
            out(run);
            ++found;
        }
    }
    return found;
}

} // namespace

int runsOfRowsSse2(const Edges& edges, const Coordinates& coordinates, int from, int to, Run* runs) {
    int n = 0;
    return walkSse2(edges, coordinates, from, to, [&](const Run& run) { runs[n++] = run; });
}

#endif

int runsOfRows(const Edges& edges, const Coordinates& coordinates, int from, int to, Run* runs) {
#if defined(SWINGSHOT_ROWS_SSE2)
    return runsOfRowsSse2(edges, coordinates, from, to, runs);
#else
    return runsOfRowsScalar(edges, coordinates, from, to, runs);
#endif
}

int spansOfRows(const Edges& edges, const Coordinates& coordinates, int from, int to, std::uint32_t* surface,
                int width, software_spans::Span* spans) {
    int n = 0;
    auto toSpan = [&](const Run& run) { spans[n++] = spanOf(run, surface, width, coordinates); };
#if defined(SWINGSHOT_ROWS_SSE2)
    return walkSse2(edges, coordinates, from, to, toSpan);
#else
    return walk(edges, coordinates, from, to, toSpan);
#endif
}

} // namespace software_rows
} // namespace engine
