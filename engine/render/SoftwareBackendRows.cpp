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

inline bool passes(float w, bool own) {
    return w >= 0 && (w != 0 || own);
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

// A run from a row's edge values at lo and its first and last pixel from there.
inline Run runFrom(const Coordinates& c, int y, const Row& row, int first, int last) {
    const float l0 = row.w[0] * c.inverseArea, l1 = row.w[1] * c.inverseArea, l2 = row.w[2] * c.inverseArea;
    const float u = c.u[0] * l0 + c.u[1] * l1 + c.u[2] * l2;
    const float v = c.v[0] * l0 + c.v[1] * l1 + c.v[2] * l2;
    Run run;
    run.y = y;
    run.start = row.lo + first;
    run.count = last - first + 1;
    // Rounded at lo, then stepped: unsigned steps wrap where a signed sum would overflow.
    run.u = std::int32_t(std::uint32_t(roundToInt(u * 256.f)) + std::uint32_t(first) * std::uint32_t(c.du));
    run.v = std::int32_t(std::uint32_t(roundToInt(v * 256.f)) + std::uint32_t(first) * std::uint32_t(c.dv));
    run.lo = row.lo;
    run.uAtLo = u;
    run.vAtLo = v;
    return run;
}

// The step along a row, from x0, where an edge's test flips, from its crossing t (in pixels from
// x0): the first inside for a growing edge, the last for a shrinking one.
inline int flipNear(float t, bool growing) {
    if (!(t < 1e9f)) return 1 << 30;
    if (!(t > -1e9f)) return -(1 << 30);
    const int whole = int(t);
    return growing ? (t > 0.f ? whole + 1 : 0) : whole;
}

// Where along a row one edge's test flips, when the exact value w + n e settles it: it does
// wherever it is further from zero than the rounding the steps w += e (and its own evaluation)
// can have gathered. For a growing edge (e > 0) the first step of 0 .. length - 1 that passes
// (length for none), for a shrinking one the last (-1 for none); guess is a step near the flip.
// False when the rounding leaves it unsure.
bool flipOfEdge(float w, float e, bool own, int length, int guess, int& flip) {
    const float reach = std::fabs(w) + float(length) * std::fabs(e);
    if (!(reach < 1e30f && reach > 1e-30f)) return false;
    const float drift = float(length + 4) * 0x1p-23f * reach;
    // The first step is w itself, exactly.
    auto surely = [&](int n, bool pass) {
        return n == 0 ? passes(w, own) == pass
                      : (pass ? w + float(n) * e > drift : w + float(n) * e < -drift);
    };
    if (e > 0.f) {
        const int n = std::clamp(guess, 0, length);
        flip = n;
        return (n == length || surely(n, true)) && (n == 0 || surely(n - 1, false));
    }
    const int n = std::clamp(guess, -1, length - 1);
    flip = n;
    return (n == -1 || surely(n, true)) && (n == length - 1 || surely(n + 1, false));
}

// The run found by taking the steps themselves, for rows whose rounding the exact values leave
// unsure.
void runByStepping(const float w[3], const float step[3], const bool own[3], int length, int& first,
                   int& last) {
    auto inside = [&](const float* e) {
        return passes(e[0], own[0]) && passes(e[1], own[1]) && passes(e[2], own[2]);
    };
    float at[3] = {w[0], w[1], w[2]};
    first = 0;
    while (first < length && !inside(at)) {
        at[0] += step[0], at[1] += step[1], at[2] += step[2];
        ++first;
    }
    last = first;
    while (last < length && inside(at)) {
        at[0] += step[0], at[1] += step[1], at[2] += step[2];
        ++last;
    }
    --last;
}

} // namespace

bool rowAtScalar(const Edges& e, int y, Row& row) {
    const float py = float(y) + 0.5f;
    const int x0 = e.x0, x1 = e.x1;
    // Crossings past the row's last column narrow nothing (and would not fit an int).
    const float limit = float(x1 - x0 + 2);
    int lo = x0, hi = x1;
    bool empty = false;
    float w[3];
    int flip[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        w[k] = e.dx[k] * (py - e.ay[k]) - e.across[k];
        // Narrow the row to where all three edges may be non-negative, a pixel of slack each side.
        if (e.step[k] > 0.f) {
            float t = -w[k] / e.step[k];
            if (t > 0.f) lo = t < limit ? std::max(lo, x0 + int(t) - 1) : x1 + 1;
            flip[k] = flipNear(t, true);
        } else if (e.step[k] < 0.f) {
            float t = w[k] / -e.step[k];
            if (t < 0.f)
                empty = true;
            else if (t < limit)
                hi = std::min(hi, x0 + int(t) + 1);
            flip[k] = flipNear(t, false);
        } else if (w[k] < 0.f) {
            empty = true;
        }
    }
    if (empty || lo > hi) return false;
    const float skip = float(lo - x0);
    for (int k = 0; k < 3; ++k) {
        row.w[k] = w[k] + e.step[k] * skip;
        row.flip[k] = flip[k] - (lo - x0);
    }
    row.w[3] = 1.f;
    row.lo = lo;
    row.hi = hi;
    return true;
}

void runOfRowScalar(const Edges& e, const Row& row, int& first, int& last) {
    const int length = row.hi - row.lo + 1;
    first = 0;
    last = length - 1;
    bool sure = true;
    for (int k = 0; k < 3; ++k) {
        int flip = 0;
        if (e.step[k] > 0.f) {
            sure &= flipOfEdge(row.w[k], e.step[k], e.own[k], length, row.flip[k], flip);
            first = std::max(first, flip);
        } else if (e.step[k] < 0.f) {
            sure &= flipOfEdge(row.w[k], e.step[k], e.own[k], length, row.flip[k], flip);
            last = std::min(last, flip);
        } else if (!passes(row.w[k], e.own[k])) {
            last = -1;
        }
    }
    if (!sure) runByStepping(row.w, e.step, e.own, length, first, last);
}

int runsOfRowsScalar(const Edges& edges, const Coordinates& coordinates, int from, int to, Run* runs) {
    int found = 0;
    Row row;
    for (int y = from; y <= to; ++y) {
        if (!rowAtScalar(edges, y, row)) continue;
        int first = 0, last = 0;
        runOfRowScalar(edges, row, first, last);
        if (first <= last) runs[found++] = runFrom(coordinates, y, row, first, last);
    }
    return found;
}

int spansOfRowsScalar(const Edges& edges, const Coordinates& coordinates, int from, int to,
                      std::uint32_t* surface, int width, software_spans::Span* spans) {
    Run runs[kRowsAtOnce];
    const int found = runsOfRowsScalar(edges, coordinates, from, to, runs);
    for (int i = 0; i < found; ++i)
        spans[i] = spanOf(runs[i], surface, width, coordinates);
    return found;
}

#if defined(SWINGSHOT_ROWS_SSE2)

namespace {

inline __m128 select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline __m128i select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

inline __m128 load3(const float* v, float fourth) {
    return _mm_setr_ps(v[0], v[1], v[2], fourth);
}

// passes() on four lanes.
inline __m128 passing(__m128 w, __m128 own) {
    const __m128 zero = _mm_setzero_ps();
    return _mm_and_ps(_mm_cmpge_ps(w, zero), _mm_or_ps(_mm_cmpneq_ps(w, zero), own));
}

inline __m128 ownMask(const Edges& e) {
    return _mm_castsi128_ps(_mm_setr_epi32(-int(e.own[0]), -int(e.own[1]), -int(e.own[2]), -1));
}

} // namespace

// The scalar walk with the three edges in three lanes (the fourth always passes): the same
// operations on each, so the same values.
bool rowAtSse2(const Edges& e, int y, Row& row) {
    const int x0 = e.x0, x1 = e.x1;
    const __m128 zero = _mm_setzero_ps();
    const __m128 step = load3(e.step, 0.f);
    const __m128 w =
        _mm_sub_ps(_mm_mul_ps(load3(e.dx, 0.f), _mm_sub_ps(_mm_set1_ps(float(y) + 0.5f), load3(e.ay, 0.f))),
                   load3(e.across, -1.f));
    const __m128 growing = _mm_cmpgt_ps(step, zero), shrinking = _mm_cmplt_ps(step, zero);
    const __m128 flat = _mm_andnot_ps(_mm_or_ps(growing, shrinking), _mm_castsi128_ps(_mm_set1_epi32(-1)));
    // -w / step is w / -step bit for bit.
    const __m128 t = _mm_div_ps(_mm_xor_ps(w, _mm_set1_ps(-0.f)), step);
    const __m128 empty =
        _mm_or_ps(_mm_and_ps(flat, _mm_cmplt_ps(w, zero)), _mm_and_ps(shrinking, _mm_cmplt_ps(t, zero)));
    if (_mm_movemask_ps(empty) != 0) return false;
    const __m128 inLimit = _mm_cmplt_ps(t, _mm_set1_ps(float(x1 - x0 + 2)));
    const __m128i whole = _mm_cvttps_epi32(t);
    const __m128i first = _mm_set1_epi32(x0), last = _mm_set1_epi32(x1), one = _mm_set1_epi32(1);
    const __m128i startsLater = _mm_castps_si128(_mm_and_ps(growing, _mm_cmpgt_ps(t, zero)));
    const __m128i loCand =
        select(startsLater,
               select(_mm_castps_si128(inLimit), _mm_sub_epi32(_mm_add_epi32(first, whole), one),
                      _mm_add_epi32(last, one)),
               first);
    const __m128i hiCand = select(_mm_castps_si128(_mm_and_ps(shrinking, inLimit)),
                                  _mm_add_epi32(_mm_add_epi32(first, whole), one), last);
    // flipNear on each lane.
    const __m128i near = select(
        _mm_castps_si128(growing),
        select(_mm_castps_si128(_mm_cmpgt_ps(t, zero)), _mm_add_epi32(whole, one), _mm_setzero_si128()),
        whole);
    const __m128i small =
        select(_mm_castps_si128(_mm_cmpgt_ps(t, _mm_set1_ps(-1e9f))), near, _mm_set1_epi32(-(1 << 30)));
    const __m128i flipChanging =
        select(_mm_castps_si128(_mm_cmplt_ps(t, _mm_set1_ps(1e9f))), small, _mm_set1_epi32(1 << 30));
    // Edges that do not change along the row have no flip.
    const __m128i flip = _mm_andnot_si128(_mm_castps_si128(flat), flipChanging);
    alignas(16) std::int32_t los[4], his[4], flips[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(los), loCand);
    _mm_store_si128(reinterpret_cast<__m128i*>(his), hiCand);
    _mm_store_si128(reinterpret_cast<__m128i*>(flips), flip);
    const int lo = std::max(std::max(x0, los[0]), std::max(los[1], los[2]));
    const int hi = std::min(std::min(x1, his[0]), std::min(his[1], his[2]));
    if (lo > hi) return false;
    _mm_store_ps(row.w, _mm_add_ps(w, _mm_mul_ps(step, _mm_set1_ps(float(lo - x0)))));
    for (int k = 0; k < 3; ++k)
        row.flip[k] = flips[k] - (lo - x0);
    row.lo = lo;
    row.hi = hi;
    return true;
}

void runOfRowSse2(const Edges& e, const Row& row, int& first, int& last) {
    const int length = row.hi - row.lo + 1;
    const __m128 zero = _mm_setzero_ps();
    const __m128 w = _mm_load_ps(row.w);
    const __m128 step = load3(e.step, 0.f);
    const __m128 growing = _mm_cmpgt_ps(step, zero), shrinking = _mm_cmplt_ps(step, zero);
    const __m128 changing = _mm_or_ps(growing, shrinking);
    const __m128 passesNow = passing(w, ownMask(e));
    const __m128 abs = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 reach =
        _mm_add_ps(_mm_and_ps(w, abs), _mm_mul_ps(_mm_set1_ps(float(length)), _mm_and_ps(step, abs)));
    const __m128 reachable =
        _mm_and_ps(_mm_cmplt_ps(reach, _mm_set1_ps(1e30f)), _mm_cmpgt_ps(reach, _mm_set1_ps(1e-30f)));
    const __m128 drift = _mm_mul_ps(_mm_set1_ps(float(length + 4) * 0x1p-23f), reach);
    // The guessed flip, clamped: the step that must pass and the one beside it that must fail.
    const __m128i grows = _mm_castps_si128(growing);
    const __m128i low = select(grows, _mm_setzero_si128(), _mm_set1_epi32(-1));
    const __m128i high = select(grows, _mm_set1_epi32(length), _mm_set1_epi32(length - 1));
    __m128i n = _mm_setr_epi32(row.flip[0], row.flip[1], row.flip[2], 0);
    n = select(_mm_cmplt_epi32(n, low), low, n);
    n = select(_mm_cmpgt_epi32(n, high), high, n);
    const __m128i beside =
        select(grows, _mm_sub_epi32(n, _mm_set1_epi32(1)), _mm_add_epi32(n, _mm_set1_epi32(1)));
    const __m128i zeroI = _mm_setzero_si128();
    const __m128 atN = _mm_add_ps(w, _mm_mul_ps(_mm_cvtepi32_ps(n), step));
    const __m128 atBeside = _mm_add_ps(w, _mm_mul_ps(_mm_cvtepi32_ps(beside), step));
    const __m128 passAtN =
        select(_mm_castsi128_ps(_mm_cmpeq_epi32(n, zeroI)), passesNow, _mm_cmpgt_ps(atN, drift));
    const __m128 failBeside = select(_mm_castsi128_ps(_mm_cmpeq_epi32(beside, zeroI)),
                                     _mm_andnot_ps(passesNow, _mm_castsi128_ps(_mm_set1_epi32(-1))),
                                     _mm_cmplt_ps(atBeside, _mm_xor_ps(drift, _mm_set1_ps(-0.f))));
    // No step passes (growing: n == length; shrinking: n == -1) or none beside to fail.
    const __m128 noneToPass = _mm_castsi128_ps(
        select(grows, _mm_cmpeq_epi32(n, _mm_set1_epi32(length)), _mm_cmpeq_epi32(n, _mm_set1_epi32(-1))));
    const __m128 noneBeside = _mm_castsi128_ps(select(grows, _mm_cmpeq_epi32(beside, _mm_set1_epi32(-1)),
                                                      _mm_cmpeq_epi32(beside, _mm_set1_epi32(length))));
    const __m128 sure =
        _mm_and_ps(reachable, _mm_and_ps(_mm_or_ps(noneToPass, passAtN), _mm_or_ps(noneBeside, failBeside)));
    const int unsure = _mm_movemask_ps(_mm_andnot_ps(sure, changing)) & 7;
    if (unsure) {
        runByStepping(row.w, e.step, e.own, length, first, last);
        return;
    }
    alignas(16) std::int32_t flips[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(flips), n);
    const int grow = _mm_movemask_ps(growing), shrink = _mm_movemask_ps(shrinking);
    first = 0;
    last = length - 1;
    for (int k = 0; k < 3; ++k) {
        if (grow >> k & 1) first = std::max(first, flips[k]);
        if (shrink >> k & 1) last = std::min(last, flips[k]);
    }
    if (_mm_movemask_ps(_mm_andnot_ps(_mm_or_ps(passesNow, changing), _mm_castsi128_ps(_mm_set1_epi32(-1)))) &
        7)
        last = -1;
}

namespace {

inline __m128i maxI(__m128i a, __m128i b) {
    return select(_mm_cmpgt_epi32(a, b), a, b);
}

inline __m128i minI(__m128i a, __m128i b) {
    return select(_mm_cmplt_epi32(a, b), a, b);
}

inline __m128 allOnes() {
    return _mm_castsi128_ps(_mm_set1_epi32(-1));
}

// passes() for an edge that owns (w >= 0) or does not own (w > 0) its pixels.
inline __m128 passingFor(__m128 w, bool own) {
    return own ? _mm_cmpge_ps(w, _mm_setzero_ps()) : _mm_cmpgt_ps(w, _mm_setzero_ps());
}

// Each lane times m, wrapping as 32-bit unsigned products do.
inline __m128i mulLanes(__m128i a, std::int32_t m) {
    const __m128i b = _mm_set1_epi32(m);
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), b);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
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

// flipNear on four lanes.
inline __m128i flipsNear(__m128 t, __m128i whole, bool growing) {
    const __m128i near = growing ? select(_mm_castps_si128(_mm_cmpgt_ps(t, _mm_setzero_ps())),
                                          _mm_add_epi32(whole, _mm_set1_epi32(1)), _mm_setzero_si128())
                                 : whole;
    const __m128i small =
        select(_mm_castps_si128(_mm_cmpgt_ps(t, _mm_set1_ps(-1e9f))), near, _mm_set1_epi32(-(1 << 30)));
    return select(_mm_castps_si128(_mm_cmplt_ps(t, _mm_set1_ps(1e9f))), small, _mm_set1_epi32(1 << 30));
}

} // namespace

// rowAtScalar, runOfRowScalar and runFrom for four rows at once, one row a lane: the same
// operations on each lane, so the same values; a row the exact values leave unsure is stepped.
namespace {

// The walk, handing each run to out as it is found. out takes a Run and answers nothing.
template <class Out>
int walkSse2(const Edges& edges, const Coordinates& coordinates, int from, int to, Out out) {
    // Copies: what out writes cannot then change what the loop reads.
    const Edges e = edges;
    const Coordinates c = coordinates;
    const int x0 = e.x0, x1 = e.x1;
    const __m128 zero = _mm_setzero_ps();
    const __m128 limit = _mm_set1_ps(float(x1 - x0 + 2));
    const __m128i first0 = _mm_set1_epi32(x0), last0 = _mm_set1_epi32(x1), one = _mm_set1_epi32(1);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    int found = 0;
    for (int y = from; y <= to; y += 4) {
        const __m128i ys = _mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3));
        const __m128 py = _mm_add_ps(_mm_cvtepi32_ps(ys), _mm_set1_ps(0.5f));
        __m128 empty = _mm_castsi128_ps(_mm_cmpgt_epi32(ys, _mm_set1_epi32(to)));
        __m128i lo = first0, hi = last0;
        __m128 w[3];
        __m128i flip[3];
        for (int k = 0; k < 3; ++k) {
            w[k] = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(e.dx[k]), _mm_sub_ps(py, _mm_set1_ps(e.ay[k]))),
                              _mm_set1_ps(e.across[k]));
            flip[k] = _mm_setzero_si128();
            const float step = e.step[k];
            if (step > 0.f || step < 0.f) {
                const __m128 t = _mm_div_ps(_mm_xor_ps(w[k], _mm_set1_ps(-0.f)), _mm_set1_ps(step));
                const __m128i whole = _mm_cvttps_epi32(t);
                const __m128i inLimit = _mm_castps_si128(_mm_cmplt_ps(t, limit));
                if (step > 0.f) {
                    const __m128i later = _mm_castps_si128(_mm_cmpgt_ps(t, zero));
                    lo = maxI(lo, select(later,
                                         select(inLimit, _mm_sub_epi32(_mm_add_epi32(first0, whole), one),
                                                _mm_add_epi32(last0, one)),
                                         first0));
                } else {
                    empty = _mm_or_ps(empty, _mm_cmplt_ps(t, zero));
                    hi = minI(hi, select(inLimit, _mm_add_epi32(_mm_add_epi32(first0, whole), one), last0));
                }
                flip[k] = flipsNear(t, whole, step > 0.f);
            } else {
                empty = _mm_or_ps(empty, _mm_cmplt_ps(w[k], zero));
            }
        }
        empty = _mm_or_ps(empty, _mm_castsi128_ps(_mm_cmpgt_epi32(lo, hi)));
        const int skipped = _mm_movemask_ps(empty);
        if (skipped == 0xF) continue;
        const __m128i offset = _mm_sub_epi32(lo, first0);
        const __m128 skip = _mm_cvtepi32_ps(offset);
        const __m128i length = _mm_add_epi32(_mm_sub_epi32(hi, lo), one);
        const __m128 lengthF = _mm_cvtepi32_ps(length);
        const __m128 driftPerReach =
            _mm_mul_ps(_mm_cvtepi32_ps(_mm_add_epi32(length, _mm_set1_epi32(4))), _mm_set1_ps(0x1p-23f));
        __m128i first = _mm_setzero_si128(), last = _mm_sub_epi32(length, one);
        __m128 sure = allOnes();
        for (int k = 0; k < 3; ++k) {
            const float step = e.step[k];
            w[k] = _mm_add_ps(w[k], _mm_mul_ps(_mm_set1_ps(step), skip));
            const __m128 passesNow = passingFor(w[k], e.own[k]);
            if (!(step > 0.f || step < 0.f)) {
                last = select(_mm_castps_si128(passesNow), last, _mm_set1_epi32(-1));
                continue;
            }
            const __m128 stepV = _mm_set1_ps(step);
            const __m128 reach =
                _mm_add_ps(_mm_and_ps(w[k], absMask), _mm_mul_ps(lengthF, _mm_and_ps(stepV, absMask)));
            const __m128 reachable =
                _mm_and_ps(_mm_cmplt_ps(reach, _mm_set1_ps(1e30f)), _mm_cmpgt_ps(reach, _mm_set1_ps(1e-30f)));
            const __m128 drift = _mm_mul_ps(driftPerReach, reach);
            const bool growing = step > 0.f;
            // The guessed flip from lo, clamped: the step that must pass, and the one beside it
            // that must fail.
            const __m128i low = growing ? _mm_setzero_si128() : _mm_set1_epi32(-1);
            const __m128i high = growing ? length : _mm_sub_epi32(length, one);
            const __m128i n = minI(maxI(_mm_sub_epi32(flip[k], offset), low), high);
            const __m128i beside = growing ? _mm_sub_epi32(n, one) : _mm_add_epi32(n, one);
            const __m128 atN = _mm_add_ps(w[k], _mm_mul_ps(_mm_cvtepi32_ps(n), stepV));
            const __m128 atBeside = _mm_add_ps(w[k], _mm_mul_ps(_mm_cvtepi32_ps(beside), stepV));
            const __m128i zeroI = _mm_setzero_si128();
            const __m128 passAtN =
                select(_mm_castsi128_ps(_mm_cmpeq_epi32(n, zeroI)), passesNow, _mm_cmpgt_ps(atN, drift));
            const __m128 failBeside =
                select(_mm_castsi128_ps(_mm_cmpeq_epi32(beside, zeroI)), _mm_andnot_ps(passesNow, allOnes()),
                       _mm_cmplt_ps(atBeside, _mm_xor_ps(drift, _mm_set1_ps(-0.f))));
            const __m128 noneToPass =
                _mm_castsi128_ps(_mm_cmpeq_epi32(n, growing ? length : _mm_set1_epi32(-1)));
            const __m128 noneBeside =
                _mm_castsi128_ps(_mm_cmpeq_epi32(beside, growing ? _mm_set1_epi32(-1) : length));
            sure = _mm_and_ps(sure, _mm_and_ps(reachable, _mm_and_ps(_mm_or_ps(noneToPass, passAtN),
                                                                     _mm_or_ps(noneBeside, failBeside))));
            if (growing)
                first = maxI(first, n);
            else
                last = minI(last, n);
        }
        const __m128 inverse = _mm_set1_ps(c.inverseArea);
        const __m128 l0 = _mm_mul_ps(w[0], inverse), l1 = _mm_mul_ps(w[1], inverse),
                     l2 = _mm_mul_ps(w[2], inverse);
        const __m128 u =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(c.u[0]), l0), _mm_mul_ps(_mm_set1_ps(c.u[1]), l1)),
                       _mm_mul_ps(_mm_set1_ps(c.u[2]), l2));
        const __m128 v =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(c.v[0]), l0), _mm_mul_ps(_mm_set1_ps(c.v[1]), l1)),
                       _mm_mul_ps(_mm_set1_ps(c.v[2]), l2));
        int wideU = 0, wideV = 0;
        const __m128i uLo = roundToInts(_mm_mul_ps(u, _mm_set1_ps(256.f)), wideU);
        const __m128i vLo = roundToInts(_mm_mul_ps(v, _mm_set1_ps(256.f)), wideV);
        const int unsure = (_mm_movemask_ps(sure) ^ 0xF) & ~skipped;
        const int wide = (wideU | wideV) & ~skipped;
        alignas(16) std::int32_t los[4], starts[4], counts[4], us[4], vs[4];
        alignas(16) float uf[4], vf[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(los), lo);
        _mm_store_ps(uf, u);
        _mm_store_ps(vf, v);
        if ((unsure | wide) == 0) {
            // The common case: every lane's run is settled; finish them side by side.
            const int drawn = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(first, last))) ^ 0xF;
            int emit = drawn & ~skipped;
            _mm_store_si128(reinterpret_cast<__m128i*>(starts), _mm_add_epi32(lo, first));
            _mm_store_si128(reinterpret_cast<__m128i*>(counts),
                            _mm_add_epi32(_mm_sub_epi32(last, first), one));
            _mm_store_si128(reinterpret_cast<__m128i*>(us), _mm_add_epi32(uLo, mulLanes(first, c.du)));
            _mm_store_si128(reinterpret_cast<__m128i*>(vs), _mm_add_epi32(vLo, mulLanes(first, c.dv)));
            while (emit) {
                const int i = __builtin_ctz(unsigned(emit));
                emit &= emit - 1;
                Run run;
                run.y = y + i;
                run.start = starts[i];
                run.count = counts[i];
                run.u = us[i];
                run.v = vs[i];
                run.lo = los[i];
                run.uAtLo = uf[i];
                run.vAtLo = vf[i];
                out(run);
                ++found;
            }
            continue;
        }
        alignas(16) std::int32_t his[4], firsts[4], lasts[4];
        alignas(16) float wl[3][4];
        _mm_store_si128(reinterpret_cast<__m128i*>(us), uLo);
        _mm_store_si128(reinterpret_cast<__m128i*>(vs), vLo);
        _mm_store_si128(reinterpret_cast<__m128i*>(his), hi);
        _mm_store_si128(reinterpret_cast<__m128i*>(firsts), first);
        _mm_store_si128(reinterpret_cast<__m128i*>(lasts), last);
        for (int k = 0; k < 3; ++k)
            _mm_store_ps(wl[k], w[k]);
        for (int i = 0; i < 4; ++i) {
            if (skipped >> i & 1) continue;
            if (unsure >> i & 1) {
                const float lane[3] = {wl[0][i], wl[1][i], wl[2][i]};
                runByStepping(lane, e.step, e.own, his[i] - los[i] + 1, firsts[i], lasts[i]);
            }
            if (firsts[i] > lasts[i]) continue;
            if (wide >> i & 1) {
                us[i] = std::int32_t(std::uint32_t(std::lround(uf[i] * 256.f)));
                vs[i] = std::int32_t(std::uint32_t(std::lround(vf[i] * 256.f)));
            }
            Run run;
            run.y = y + i;
            run.start = los[i] + firsts[i];
            run.count = lasts[i] - firsts[i] + 1;
            run.u = std::int32_t(std::uint32_t(us[i]) + std::uint32_t(firsts[i]) * std::uint32_t(c.du));
            run.v = std::int32_t(std::uint32_t(vs[i]) + std::uint32_t(firsts[i]) * std::uint32_t(c.dv));
            run.lo = los[i];
            run.uAtLo = uf[i];
            run.vAtLo = vf[i];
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

int spansOfRowsSse2(const Edges& edges, const Coordinates& coordinates, int from, int to,
                    std::uint32_t* surface, int width, software_spans::Span* spans) {
    int n = 0;
    return walkSse2(edges, coordinates, from, to,
                    [&](const Run& run) { spans[n++] = spanOf(run, surface, width, coordinates); });
}

#endif

bool rowAt(const Edges& edges, int y, Row& row) {
#if defined(SWINGSHOT_ROWS_SSE2)
    return rowAtSse2(edges, y, row);
#else
    return rowAtScalar(edges, y, row);
#endif
}

int spansOfRows(const Edges& edges, const Coordinates& coordinates, int from, int to, std::uint32_t* surface,
                int width, software_spans::Span* spans) {
#if defined(SWINGSHOT_ROWS_SSE2)
    return spansOfRowsSse2(edges, coordinates, from, to, surface, width, spans);
#else
    return spansOfRowsScalar(edges, coordinates, from, to, surface, width, spans);
#endif
}

int runsOfRows(const Edges& edges, const Coordinates& coordinates, int from, int to, Run* runs) {
#if defined(SWINGSHOT_ROWS_SSE2)
    return runsOfRowsSse2(edges, coordinates, from, to, runs);
#else
    return runsOfRowsScalar(edges, coordinates, from, to, runs);
#endif
}

void runOfRow(const Edges& edges, const Row& row, int& first, int& last) {
#if defined(SWINGSHOT_ROWS_SSE2)
    runOfRowSse2(edges, row, first, last);
#else
    runOfRowScalar(edges, row, first, last);
#endif
}

} // namespace software_rows
} // namespace engine
