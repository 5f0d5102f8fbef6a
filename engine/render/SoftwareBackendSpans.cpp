// The float rows give the same bytes on every machine only without fused multiply-adds.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "engine/render/SoftwareBackendSpans.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(SWINGSHOT_SPANS_SSE2)
#include <emmintrin.h>
#endif

namespace engine {
namespace software_spans {

namespace {

// Two 8-bit lanes per word (bytes 0 and 2): the usual packed-pixel arithmetic.
constexpr std::uint32_t kLanes = 0x00FF00FFu;

inline std::uint32_t lerpLanes(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    return ((a * (256 - t) + b * t) >> 8) & kLanes;
}

// Each lane times s / 255 (s 0..255), rounded.
inline std::uint32_t scaleLanes(std::uint32_t x, std::uint32_t s) {
    std::uint32_t t = x * s + 0x00800080u;
    return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

// a * b / 255, rounded, for bytes.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline int clampTo(int x, int last) {
    return x < 0 ? 0 : (x > last ? last : x);
}

// Bilinear fetch of a packed texel: across each row first, then between the rows, each step
// truncated to 8 bits.
inline std::uint32_t fetchPacked(const Texels& t, std::int32_t fu, std::int32_t fv) {
    std::int32_t fx = std::int32_t(std::uint32_t(fu) - 128), fy = std::int32_t(std::uint32_t(fv) - 128);
    int x0 = fx >> 8, y0 = fy >> 8;
    std::uint32_t ax = std::uint32_t(fx & 255), ay = std::uint32_t(fy & 255);
    int x1 = clampTo(x0 + 1, t.width - 1), y1 = clampTo(y0 + 1, t.height - 1);
    x0 = clampTo(x0, t.width - 1);
    y0 = clampTo(y0, t.height - 1);
    const std::uint32_t* row0 = t.pixels + std::size_t(y0) * std::size_t(t.width);
    const std::uint32_t* row1 = t.pixels + std::size_t(y1) * std::size_t(t.width);
    std::uint32_t p00 = row0[x0], p10 = row0[x1], p01 = row1[x0], p11 = row1[x1];
    std::uint32_t rbTop = lerpLanes(p00 & kLanes, p10 & kLanes, ax);
    std::uint32_t agTop = lerpLanes((p00 >> 8) & kLanes, (p10 >> 8) & kLanes, ax);
    std::uint32_t rbBot = lerpLanes(p01 & kLanes, p11 & kLanes, ax);
    std::uint32_t agBot = lerpLanes((p01 >> 8) & kLanes, (p11 >> 8) & kLanes, ax);
    return lerpLanes(rbTop, rbBot, ay) | (lerpLanes(agTop, agBot, ay) << 8);
}

} // namespace

void premultipliedBilinearScalar(const Span& span, const Texels& texels, const std::uint8_t colour[4]) {
    const std::uint32_t fc[4] = {colour[0], colour[1], colour[2], colour[3]};
    const bool white = fc[0] == 255 && fc[1] == 255 && fc[2] == 255 && fc[3] == 255;
    const bool grey = fc[0] == fc[3] && fc[1] == fc[3] && fc[2] == fc[3];
    std::uint32_t* dp = span.dst;
    // Unsigned steps wrap where a signed sum would overflow.
    std::uint32_t u = std::uint32_t(span.u), v = std::uint32_t(span.v);
    for (int i = 0; i < span.count; ++i, ++dp, u += std::uint32_t(span.du), v += std::uint32_t(span.dv)) {
        std::uint32_t t = fetchPacked(texels, std::int32_t(u), std::int32_t(v));
        std::uint32_t rb = t & kLanes, ag = (t >> 8) & kLanes;
        if (!white) {
            if (grey) {
                rb = scaleLanes(rb, fc[3]);
                ag = scaleLanes(ag, fc[3]);
            } else {
                rb = mul255(rb & 255, fc[0]) | (mul255(rb >> 16, fc[2]) << 16);
                ag = mul255(ag & 255, fc[1]) | (mul255(ag >> 16, fc[3]) << 16);
            }
        }
        // Nothing to add: the destination stays as it is.
        if (rb == 0 && ag == 0) continue;
        std::uint32_t keep = 255 - (ag >> 16);
        std::uint32_t d = *dp;
        std::uint32_t orb = rb + scaleLanes(d & kLanes, keep);
        std::uint32_t oag = ag + scaleLanes((d >> 8) & kLanes, keep);
        // Saturate lanes that passed 255 (rounding can carry one over).
        orb |= ((orb >> 8) & 0x00010001u) * 0xFFu;
        oag |= ((oag >> 8) & 0x00010001u) * 0xFFu;
        *dp = (orb & kLanes) | ((oag & kLanes) << 8);
    }
}

void floatBilinearScalar(const FloatSpan& span, const ByteTexels& texels, const float colour[4],
                         FloatBlend blend) {
    std::uint8_t* d = span.dst;
    float u = span.u, v = span.v;
    for (int i = 0; i < span.count; ++i, d += 4, u += span.du, v += span.dv) {
        float src[4];
        fetchBilinear(texels.pixels, texels.width, texels.height, u, v, src);
        for (int c = 0; c < 4; ++c)
            src[c] *= colour[c];
        blendFloat(d, src, blend);
    }
}

#if defined(SWINGSHOT_SPANS_SSE2)

namespace {

// The scalar arithmetic above in 16-bit lanes: every product and sum stays below 65536, so the
// low halves the multiplies keep are exact.
inline __m128i lerp16(__m128i a, __m128i b, __m128i w, __m128i wRest) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wRest), _mm_mullo_epi16(b, w)), 8);
}

// (t + (t >> 8)) >> 8 equals t * 257 >> 16 for every t the products here reach.
inline __m128i mul255x16(__m128i x, __m128i f) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, f), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Per pixel: the weight in both 16-bit halves of its word, and 256 minus it.
inline void weights(__m128i t, __m128i& w, __m128i& wRest) {
    w = _mm_or_si128(t, _mm_slli_epi32(t, 16));
    wRest = _mm_sub_epi16(_mm_set1_epi16(256), w);
}

// Lanes 0 and 2 of a and b (the left texels of four pairs), and lanes 1 and 3 (the right ones).
inline void splitPairs(__m128i pairs01, __m128i pairs23, __m128i& left, __m128i& right) {
    __m128 a = _mm_castsi128_ps(pairs01), b = _mm_castsi128_ps(pairs23);
    left = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

inline __m128i loadPair(const std::uint32_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The steps n of a coordinate c + n * d (less half a texel, 1/256 texel) whose texel and the
// next one both lie inside 0 .. size - 1, as from .. to (exclusive); empty when from >= to.
void stepsInside(std::int64_t c, std::int64_t d, int size, int& from, int& to) {
    const std::int64_t last = std::int64_t(size - 1) * 256 - 1;
    if (size < 2) {
        from = to = 0;
        return;
    }
    std::int64_t lo = 0, hi = 0;
    if (d == 0) {
        const bool in = c >= 0 && c <= last;
        lo = 0;
        hi = in ? INT32_MAX : 0;
    } else if (d > 0) {
        lo = -floorDiv(c, d); // ceil(-c / d)
        hi = floorDiv(last - c, d) + 1;
    } else {
        lo = -floorDiv(last - c, -d); // ceil((c - last) / -d)
        hi = floorDiv(c, -d) + 1;
    }
    from = int(std::max<std::int64_t>(lo, 0));
    to = int(std::min<std::int64_t>(hi, INT32_MAX));
}

// Whether both ends of the span (and so every pixel between) sample without clamping.
// width and height are the texture's less one texel, in 1/256 texel.
inline bool endsInside(const Span& span, std::uint64_t width, std::uint64_t height) {
    const std::int64_t steps = span.count - 1;
    const std::int64_t u0 = std::int64_t(span.u) - 128, v0 = std::int64_t(span.v) - 128;
    const std::int64_t u1 = u0 + steps * span.du, v1 = v0 + steps * span.dv;
    // Unsigned, a negative coordinate is past the far edge too.
    return (std::uint64_t(u0) < width) & (std::uint64_t(u1) < width) & (std::uint64_t(v0) < height) &
           (std::uint64_t(v1) < height);
}

// Four texels around each of four samples, and the weights between them.
struct Quad {
    __m128i p00, p10, p01, p11;
    __m128i wx, wxRest, wy, wyRest;
};

// Which neighbours a span blends: samples on texel centres across (or down) have weight 0 for the
// next texel, whose lerp then gives the first texel exactly, so it is neither read nor blended.
enum class Blending { Both, Across, Down, None };

constexpr bool across(Blending b) {
    return b == Blending::Both || b == Blending::Across;
}
constexpr bool down(Blending b) {
    return b == Blending::Both || b == Blending::Down;
}

// The weights come from the fractions of the coordinates (less half a texel).
template <Blending B> inline void setWeights(Quad& q, __m128i fx, __m128i fy) {
    const __m128i low8 = _mm_set1_epi32(255);
    if (across(B)) weights(_mm_and_si128(fx, low8), q.wx, q.wxRest);
    if (down(B)) weights(_mm_and_si128(fy, low8), q.wy, q.wyRest);
}

inline __m128i loadWords(const std::uint32_t* a, const std::uint32_t* b, const std::uint32_t* c,
                         const std::uint32_t* d) {
    return _mm_setr_epi32(int(*a), int(*b), int(*c), int(*d));
}

// Texels for samples whose texel pairs lie inside the texture: both neighbours of a row in one load.
template <Blending B> inline void gatherInside(Quad& q, const Texels& t, __m128i fx, __m128i fy) {
    const __m128i x0 = _mm_srai_epi32(fx, 8), y0 = _mm_srai_epi32(fy, 8);
    // y0 * width + x0 in one multiply-add: each fits 16 bits here.
    const __m128i index =
        _mm_madd_epi16(_mm_or_si128(y0, _mm_slli_epi32(x0, 16)), _mm_set1_epi32(t.width | (1 << 16)));
    const std::uint32_t* at0 = t.pixels + _mm_cvtsi128_si32(index);
    const std::uint32_t* at1 = t.pixels + _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1));
    const std::uint32_t* at2 = t.pixels + _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 2));
    const std::uint32_t* at3 = t.pixels + _mm_cvtsi128_si32(_mm_shuffle_epi32(index, 3));
    const std::size_t stride = std::size_t(t.width);
    if (across(B)) {
        splitPairs(_mm_unpacklo_epi64(loadPair(at0), loadPair(at1)),
                   _mm_unpacklo_epi64(loadPair(at2), loadPair(at3)), q.p00, q.p10);
        if (down(B))
            splitPairs(_mm_unpacklo_epi64(loadPair(at0 + stride), loadPair(at1 + stride)),
                       _mm_unpacklo_epi64(loadPair(at2 + stride), loadPair(at3 + stride)), q.p01, q.p11);
    } else {
        q.p00 = loadWords(at0, at1, at2, at3);
        if (down(B)) q.p01 = loadWords(at0 + stride, at1 + stride, at2 + stride, at3 + stride);
    }
}

// Texels for any samples, each coordinate clamped to the texture's edge.
inline void gatherClamped(Quad& q, const Texels& t, __m128i fx, __m128i fy) {
    alignas(16) std::int32_t xs[4], ys[4];
    alignas(16) std::uint32_t texel[4][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(xs), _mm_srai_epi32(fx, 8));
    _mm_store_si128(reinterpret_cast<__m128i*>(ys), _mm_srai_epi32(fy, 8));
    const std::size_t stride = std::size_t(t.width);
    const int lastX = t.width - 1, lastY = t.height - 1;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t* row0 = t.pixels + std::size_t(clampTo(ys[i], lastY)) * stride;
        const std::uint32_t* row1 = t.pixels + std::size_t(clampTo(ys[i] + 1, lastY)) * stride;
        const int xa = clampTo(xs[i], lastX), xb = clampTo(xs[i] + 1, lastX);
        texel[0][i] = row0[xa], texel[1][i] = row0[xb], texel[2][i] = row1[xa], texel[3][i] = row1[xb];
    }
    q.p00 = _mm_load_si128(reinterpret_cast<const __m128i*>(texel[0]));
    q.p10 = _mm_load_si128(reinterpret_cast<const __m128i*>(texel[1]));
    q.p01 = _mm_load_si128(reinterpret_cast<const __m128i*>(texel[2]));
    q.p11 = _mm_load_si128(reinterpret_cast<const __m128i*>(texel[3]));
}

// The colour to multiply by: red and blue in one vector, green and alpha in the other.
struct Tint {
    __m128i rb, ag;
};

// Four samples, tinted: red and blue in one vector, green and alpha in the other, a 16-bit lane
// each.
template <Blending B, bool White>
inline void sample(const Quad& q, const Tint& tint, __m128i& rb, __m128i& ag) {
    const __m128i lanes = _mm_set1_epi32(int(kLanes));
    rb = _mm_and_si128(q.p00, lanes);
    ag = _mm_srli_epi16(q.p00, 8);
    if (across(B)) {
        rb = lerp16(rb, _mm_and_si128(q.p10, lanes), q.wx, q.wxRest);
        ag = lerp16(ag, _mm_srli_epi16(q.p10, 8), q.wx, q.wxRest);
    }
    if (down(B)) {
        __m128i rbBot = _mm_and_si128(q.p01, lanes), agBot = _mm_srli_epi16(q.p01, 8);
        if (across(B)) {
            rbBot = lerp16(rbBot, _mm_and_si128(q.p11, lanes), q.wx, q.wxRest);
            agBot = lerp16(agBot, _mm_srli_epi16(q.p11, 8), q.wx, q.wxRest);
        }
        rb = lerp16(rb, rbBot, q.wy, q.wyRest);
        ag = lerp16(ag, agBot, q.wy, q.wyRest);
    }
    if (!White) {
        rb = mul255x16(rb, tint.rb);
        ag = mul255x16(ag, tint.ag);
    }
}

// Whether all four samples are opaque: then they replace the destination outright (the blend
// below would keep none of it).
inline bool opaque(__m128i ag) {
    const __m128i alpha = _mm_set1_epi32(int(0x00FF0000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(ag, alpha), alpha)) == 0xFFFF;
}

inline __m128i packed(__m128i rb, __m128i ag) {
    return _mm_or_si128(rb, _mm_slli_epi16(ag, 8));
}

// The samples over four destination pixels.
inline __m128i over(__m128i rb, __m128i ag, __m128i d) {
    const __m128i lanes = _mm_set1_epi32(int(kLanes));
    const __m128i c255 = _mm_set1_epi16(255);
    // 255 - source alpha in both halves of each pixel's word.
    __m128i alpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(ag, _MM_SHUFFLE(3, 3, 1, 1)), _MM_SHUFFLE(3, 3, 1, 1));
    __m128i keep = _mm_sub_epi16(c255, alpha);
    __m128i orb = _mm_add_epi16(rb, mul255x16(_mm_and_si128(d, lanes), keep));
    __m128i oag = _mm_add_epi16(ag, mul255x16(_mm_srli_epi16(d, 8), keep));
    // Saturate lanes that passed 255 (rounding can carry one over).
    orb = _mm_min_epi16(orb, c255);
    oag = _mm_min_epi16(oag, c255);
    return packed(orb, oag);
}

template <Blending B, bool White> inline __m128i shade(const Quad& q, const Tint& tint, __m128i d) {
    __m128i rb, ag;
    sample<B, White>(q, tint, rb, ag);
    return over(rb, ag, d);
}

// Four whole pixels of the destination. Texel-centre stretches (most often a background) are
// mostly opaque: they skip the blend when all four are; blended sprites gain nothing from the test.
template <Blending B, bool White> inline void shadeFour(const Quad& q, const Tint& tint, std::uint32_t* dst) {
    __m128i rb, ag;
    sample<B, White>(q, tint, rb, ag);
    __m128i out;
    if (B == Blending::None && opaque(ag)) {
        out = packed(rb, ag);
    } else {
        out = over(rb, ag, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
}

// What every span of a triangle shares: texels, colour, and the coordinates' steps per pixel and
// per four pixels.
struct Setup {
    Texels texels;
    std::uint64_t insideWidth, insideHeight; // (width - 1) and (height - 1) texels, in 1/256 texel
    Tint tint;
    std::uint32_t du, dv;
    __m128i duSteps, dvSteps; // 0, 1, 2 and 3 steps
    __m128i du4, dv4;
};

Setup setupFor(const Texels& texels, const std::uint8_t colour[4], std::int32_t du, std::int32_t dv) {
    Setup s;
    s.texels = texels;
    s.insideWidth = std::uint64_t(std::max(texels.width - 1, 0)) * 256;
    s.insideHeight = std::uint64_t(std::max(texels.height - 1, 0)) * 256;
    s.tint.rb = _mm_set1_epi32(int(colour[0] | (std::uint32_t(colour[2]) << 16)));
    s.tint.ag = _mm_set1_epi32(int(colour[1] | (std::uint32_t(colour[3]) << 16)));
    s.du = std::uint32_t(du);
    s.dv = std::uint32_t(dv);
    s.duSteps = _mm_setr_epi32(0, int(s.du), int(2 * s.du), int(3 * s.du));
    s.dvSteps = _mm_setr_epi32(0, int(s.dv), int(2 * s.dv), int(3 * s.dv));
    s.du4 = _mm_set1_epi32(int(4 * s.du));
    s.dv4 = _mm_set1_epi32(int(4 * s.dv));
    return s;
}

// Where a span is drawn: its destination and the coordinates (less half a texel: the top bits are
// the texel, the low 8 the weight) of its next four pixels.
struct Cursor {
    std::uint32_t* dst;
    __m128i fx, fy;
};

// Texels for samples on one texel row (the span does not move down): both neighbours in one load.
template <Blending B>
inline void gatherInsideRow(Quad& q, const std::uint32_t* row, std::size_t stride, __m128i fx) {
    const __m128i x0 = _mm_srai_epi32(fx, 8);
    const std::uint32_t* at0 = row + _mm_cvtsi128_si32(x0);
    const std::uint32_t* at1 = row + _mm_cvtsi128_si32(_mm_shuffle_epi32(x0, 1));
    const std::uint32_t* at2 = row + _mm_cvtsi128_si32(_mm_shuffle_epi32(x0, 2));
    const std::uint32_t* at3 = row + _mm_cvtsi128_si32(_mm_shuffle_epi32(x0, 3));
    splitPairs(_mm_unpacklo_epi64(loadPair(at0), loadPair(at1)),
               _mm_unpacklo_epi64(loadPair(at2), loadPair(at3)), q.p00, q.p10);
    if (down(B))
        splitPairs(_mm_unpacklo_epi64(loadPair(at0 + stride), loadPair(at1 + stride)),
                   _mm_unpacklo_epi64(loadPair(at2 + stride), loadPair(at3 + stride)), q.p01, q.p11);
}

#if defined(__GNUC__)
#define SWINGSHOT_INLINE inline __attribute__((always_inline))
#else
#define SWINGSHOT_INLINE inline
#endif

// Level: the span keeps to one texel row (no step down), so the row and its weight are fixed.
// Inlined into the loop over a triangle's spans, which keeps what they share in registers.
template <Blending B, bool White, bool Level>
SWINGSHOT_INLINE void drawSpan(const Span& span, const Setup& s) {
    const Texels& texels = s.texels;
    const int count = span.count;
    const std::uint32_t u = std::uint32_t(span.u) - 128, v = std::uint32_t(span.v) - 128;
    Cursor c;
    c.dst = span.dst;
    c.fx = _mm_add_epi32(_mm_set1_epi32(int(u)), s.duSteps);
    c.fy = _mm_add_epi32(_mm_set1_epi32(int(v)), s.dvSteps);
    // Where along the span no texel needs clamping: one stretch, since the coordinates are linear.
    int from = 0, to = count;
    if (!endsInside(span, s.insideWidth, s.insideHeight)) {
        int fromX = 0, toX = 0, fromY = 0, toY = 0;
        stepsInside(std::int64_t(span.u) - 128, span.du, texels.width, fromX, toX);
        stepsInside(std::int64_t(span.v) - 128, span.dv, texels.height, fromY, toY);
        from = std::max(fromX, fromY);
        to = std::min(std::min(toX, toY), count);
    }
    const std::size_t stride = std::size_t(texels.width);
    // A level span's texel row, when it is inside the texture.
    const std::uint32_t* row =
        Level && from < to ? texels.pixels + std::size_t(std::int32_t(v) >> 8) * stride : nullptr;
    Quad q;
    if (Level) setWeights<B>(q, c.fx, c.fy);
    auto four = [&](bool clamp) {
        if (clamp)
            gatherClamped(q, texels, c.fx, c.fy);
        else if (Level)
            gatherInsideRow<B>(q, row, stride, c.fx);
        else
            gatherInside<B>(q, texels, c.fx, c.fy);
        if (Level)
            setWeights<across(B) ? Blending::Across : Blending::None>(q, c.fx, c.fy);
        else
            setWeights<B>(q, c.fx, c.fy);
    };
    auto next = [&] {
        c.dst += 4;
        c.fx = _mm_add_epi32(c.fx, s.du4);
        c.fy = _mm_add_epi32(c.fy, s.dv4);
    };
    auto drawFour = [&](bool clamp) {
        four(clamp);
        shadeFour<B, White>(q, s.tint, c.dst);
        next();
    };
    // Groups of four before, inside and after that stretch; then the last one to three pixels.
    int n = 0;
    for (; n + 4 <= count && n < from; n += 4)
        drawFour(true);
    if (B == Blending::None && n + 4 <= to) {
        // Samples on texel centres both ways step by whole texels: each a fixed number of words
        // after the one before.
        const std::ptrdiff_t step =
            std::ptrdiff_t(std::int32_t(s.dv) >> 8) * texels.width + (std::int32_t(s.du) >> 8);
        std::ptrdiff_t at = std::ptrdiff_t(_mm_cvtsi128_si32(_mm_srai_epi32(c.fy, 8))) * texels.width +
                            _mm_cvtsi128_si32(_mm_srai_epi32(c.fx, 8));
        const int groups = (to - n) / 4;
        for (int g = 0; g < groups; ++g, at += 4 * step, c.dst += 4) {
            const std::uint32_t* p = texels.pixels + at;
            q.p00 = _mm_setr_epi32(int(p[0]), int(p[step]), int(p[2 * step]), int(p[3 * step]));
            // A stretch of these is most often a background: ask for its texels well ahead (an
            // address past the texture is only a wasted hint).
            _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + 256 * step),
                         _MM_HINT_T0);
            shadeFour<Blending::None, White>(q, s.tint, c.dst);
        }
        n += 4 * groups;
        // Where the steps would have left the coordinates (wrapping as they do).
        c.fx = _mm_add_epi32(_mm_set1_epi32(int(u + std::uint32_t(n) * s.du)), s.duSteps);
        c.fy = _mm_add_epi32(_mm_set1_epi32(int(v + std::uint32_t(n) * s.dv)), s.dvSteps);
    } else {
        for (; n + 4 <= to; n += 4)
            drawFour(false);
    }
    for (; n + 4 <= count; n += 4)
        drawFour(true);
    const int left = count - n;
    if (left == 0) return;
    // Lanes past the span repeat its last pixel (so they read inside the texture when it does),
    // and what they give is dropped.
    const __m128i past = _mm_cmpgt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(left - 1));
    const std::uint32_t last = std::uint32_t(count - 1);
    c.fx =
        _mm_or_si128(_mm_andnot_si128(past, c.fx), _mm_and_si128(past, _mm_set1_epi32(int(u + last * s.du))));
    c.fy =
        _mm_or_si128(_mm_andnot_si128(past, c.fy), _mm_and_si128(past, _mm_set1_epi32(int(v + last * s.dv))));
    four(!(n >= from && count <= to));
    std::uint32_t* dp = c.dst;
    if (n + 4 <= span.room) {
        // Four pixels of the row either way: those past the span are written back unchanged.
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
        const __m128i out = shade<B, White>(q, s.tint, d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp),
                         _mm_or_si128(_mm_andnot_si128(past, out), _mm_and_si128(past, d)));
    } else {
        alignas(16) std::uint32_t out[4] = {dp[0], left > 1 ? dp[1] : 0u, left > 2 ? dp[2] : 0u, 0u};
        _mm_store_si128(reinterpret_cast<__m128i*>(out),
                        shade<B, White>(q, s.tint, _mm_load_si128(reinterpret_cast<const __m128i*>(out))));
        for (int i = 0; i < left; ++i)
            dp[i] = out[i];
    }
}

// Every span of one kind, what they share taken by value: stores to the destination cannot then
// change what the loop reads.
template <Blending B, bool White, bool Level> void drawSpansOf(const Span* spans, int count, const Setup s) {
    for (int i = 0; i < count; ++i)
        if (spans[i].count > 0) drawSpan<B, White, Level>(spans[i], s);
}

template <bool White> void drawSpans(const Span* spans, int count, const Setup& s) {
    // Every sample on a texel centre across (or down) when the first is and the step is whole
    // texels; a span that does not step down keeps to one texel row.
    const bool wholeAcross = (s.du & 255) == 0, wholeDown = (s.dv & 255) == 0, level = s.dv == 0;
    if (!wholeAcross) {
        // The common case: no span's samples all sit on texel centres across, and blending both
        // ways is exact for those on centres down (their weight down is zero).
        if (level)
            drawSpansOf<Blending::Both, White, true>(spans, count, s);
        else
            drawSpansOf<Blending::Both, White, false>(spans, count, s);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const Span& span = spans[i];
        if (span.count <= 0) continue;
        const bool onColumns = wholeAcross && ((std::uint32_t(span.u) - 128) & 255) == 0;
        const bool onRows = wholeDown && ((std::uint32_t(span.v) - 128) & 255) == 0;
        if (onColumns) {
            if (onRows)
                drawSpansOf<Blending::None, White, false>(&span, 1, s);
            else
                drawSpansOf<Blending::Down, White, false>(&span, 1, s);
        } else if (onRows) {
            if (level)
                drawSpansOf<Blending::Across, White, true>(&span, 1, s);
            else
                drawSpansOf<Blending::Across, White, false>(&span, 1, s);
        } else {
            if (level)
                drawSpansOf<Blending::Both, White, true>(&span, 1, s);
            else
                drawSpansOf<Blending::Both, White, false>(&span, 1, s);
        }
    }
}

} // namespace

void premultipliedBilinearRowsSse2(const Span* spans, int count, const Texels& texels,
                                   const std::uint8_t colour[4]) {
    if (count <= 0) return;
    const Setup s = setupFor(texels, colour, spans[0].du, spans[0].dv);
    if (colour[0] == 255 && colour[1] == 255 && colour[2] == 255 && colour[3] == 255)
        drawSpans<true>(spans, count, s);
    else
        drawSpans<false>(spans, count, s);
}

void premultipliedBilinearSse2(const Span& span, const Texels& texels, const std::uint8_t colour[4]) {
    premultipliedBilinearRowsSse2(&span, 1, texels, colour);
}

namespace {

inline __m128 texelFloats(const std::uint8_t* p) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    const __m128i bytes = _mm_cvtsi32_si128(int(word));
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

// toByte on four lanes: below zero (or not a number) 0, from 255 on 255, else v + 0.5 truncated.
inline __m128i toBytes(__m128 v) {
    const __m128 positive = _mm_cmpgt_ps(v, _mm_setzero_ps());
    const __m128 capped = _mm_and_ps(_mm_min_ps(v, _mm_set1_ps(255.f)), positive);
    return _mm_cvttps_epi32(_mm_add_ps(capped, _mm_set1_ps(0.5f)));
}

template <FloatBlend Blend>
SWINGSHOT_INLINE void drawFloatSpan(const FloatSpan& span, const ByteTexels& texels, const __m128 colour) {
    const int w = texels.width, h = texels.height;
    // The fixed-point products below are whole numbers under 2^24: exact in floats.
    const __m128 c256 = _mm_set1_ps(256.f), toUnit = _mm_set1_ps(1.f / (65536.f * 255.f));
    const __m128 c255 = _mm_set1_ps(255.f), one = _mm_set1_ps(1.f);
    const __m128i zero = _mm_setzero_si128();
    std::uint8_t* d = span.dst;
    float u = span.u, v = span.v;
    int i = 0;
    // Four pixels at a time, one a lane, each channel a vector of its own.
    if (span.count >= 4) {
        const __m128 rgba[4] = {_mm_shuffle_ps(colour, colour, _MM_SHUFFLE(0, 0, 0, 0)),
                                _mm_shuffle_ps(colour, colour, _MM_SHUFFLE(1, 1, 1, 1)),
                                _mm_shuffle_ps(colour, colour, _MM_SHUFFLE(2, 2, 2, 2)),
                                _mm_shuffle_ps(colour, colour, _MM_SHUFFLE(3, 3, 3, 3))};
        const __m128i low8 = _mm_set1_epi32(255);
        auto channel = [&](__m128i words, int c) {
            return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(words, 8 * c), low8));
        };
        for (; i + 4 <= span.count; i += 4, d += 16) {
            alignas(16) std::int32_t t00[4], t10[4], t01[4], t11[4], ax[4], ay[4];
            for (int k = 0; k < 4; ++k, u += span.du, v += span.dv) {
                int x0 = 0, y0 = 0;
                texelAndWeight(u, x0, ax[k]);
                texelAndWeight(v, y0, ay[k]);
                const int xa = clampTo(x0, w - 1), xb = clampTo(x0 + 1, w - 1);
                const std::uint8_t* row0 =
                    texels.pixels + std::size_t(clampTo(y0, h - 1)) * std::size_t(w) * 4;
                const std::uint8_t* row1 =
                    texels.pixels + std::size_t(clampTo(y0 + 1, h - 1)) * std::size_t(w) * 4;
                std::memcpy(&t00[k], row0 + std::size_t(xa) * 4, 4);
                std::memcpy(&t10[k], row0 + std::size_t(xb) * 4, 4);
                std::memcpy(&t01[k], row1 + std::size_t(xa) * 4, 4);
                std::memcpy(&t11[k], row1 + std::size_t(xb) * 4, 4);
            }
            const __m128i p00 = _mm_load_si128(reinterpret_cast<const __m128i*>(t00));
            const __m128i p10 = _mm_load_si128(reinterpret_cast<const __m128i*>(t10));
            const __m128i p01 = _mm_load_si128(reinterpret_cast<const __m128i*>(t01));
            const __m128i p11 = _mm_load_si128(reinterpret_cast<const __m128i*>(t11));
            const __m128 wx = _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(ax)));
            const __m128 wy = _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(ay)));
            __m128 src[4];
            for (int c = 0; c < 4; ++c) {
                const __m128 a00 = channel(p00, c), a10 = channel(p10, c), a01 = channel(p01, c),
                             a11 = channel(p11, c);
                const __m128 top = _mm_add_ps(_mm_mul_ps(a00, c256), _mm_mul_ps(_mm_sub_ps(a10, a00), wx));
                const __m128 bot = _mm_add_ps(_mm_mul_ps(a01, c256), _mm_mul_ps(_mm_sub_ps(a11, a01), wx));
                const __m128 texel = _mm_mul_ps(
                    _mm_add_ps(_mm_mul_ps(top, c256), _mm_mul_ps(_mm_sub_ps(bot, top), wy)), toUnit);
                src[c] = _mm_mul_ps(texel, rgba[c]);
            }
            const __m128 sa = src[3];
            // The pixels the blend leaves alone.
            __m128 keep = _mm_setzero_ps();
            if (Blend == FloatBlend::Premultiplied) {
                const __m128 none = _mm_setzero_ps();
                keep = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(sa, none), _mm_cmple_ps(src[0], none)),
                                  _mm_and_ps(_mm_cmple_ps(src[1], none), _mm_cmple_ps(src[2], none)));
            } else if (Blend == FloatBlend::Alpha || Blend == FloatBlend::Additive) {
                keep = _mm_cmple_ps(sa, _mm_setzero_ps());
            }
            if (_mm_movemask_ps(keep) == 0xF) continue;
            const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            __m128i out = _mm_setzero_si128();
            for (int c = 0; c < 4; ++c) {
                const __m128 dc = channel(dst, c);
                __m128 o;
                if (Blend == FloatBlend::Premultiplied)
                    o = _mm_add_ps(_mm_mul_ps(src[c], c255), _mm_mul_ps(dc, _mm_sub_ps(one, sa)));
                else if (Blend == FloatBlend::Alpha)
                    o = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(src[c], sa), c255),
                                   _mm_mul_ps(dc, _mm_sub_ps(one, sa)));
                else if (Blend == FloatBlend::Additive)
                    o = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(src[c], sa), c255), dc);
                else if (Blend == FloatBlend::AddOne)
                    o = _mm_add_ps(_mm_mul_ps(src[c], c255), dc);
                else
                    o = _mm_mul_ps(src[c], c255);
                out = _mm_or_si128(out, _mm_slli_epi32(toBytes(o), 8 * c));
            }
            const __m128i kept = _mm_castps_si128(keep);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                             _mm_or_si128(_mm_and_si128(kept, dst), _mm_andnot_si128(kept, out)));
        }
    }
    // The last few, one at a time with the four channels side by side.
    for (; i < span.count; ++i, d += 4, u += span.du, v += span.dv) {
        int x0 = 0, y0 = 0, ax = 0, ay = 0;
        texelAndWeight(u, x0, ax);
        texelAndWeight(v, y0, ay);
        const int xa = clampTo(x0, w - 1), xb = clampTo(x0 + 1, w - 1);
        const std::uint8_t* row0 = texels.pixels + std::size_t(clampTo(y0, h - 1)) * std::size_t(w) * 4;
        const std::uint8_t* row1 = texels.pixels + std::size_t(clampTo(y0 + 1, h - 1)) * std::size_t(w) * 4;
        const __m128 p00 = texelFloats(row0 + std::size_t(xa) * 4),
                     p10 = texelFloats(row0 + std::size_t(xb) * 4);
        const __m128 p01 = texelFloats(row1 + std::size_t(xa) * 4),
                     p11 = texelFloats(row1 + std::size_t(xb) * 4);
        const __m128 wx = _mm_set1_ps(float(ax)), wy = _mm_set1_ps(float(ay));
        const __m128 top = _mm_add_ps(_mm_mul_ps(p00, c256), _mm_mul_ps(_mm_sub_ps(p10, p00), wx));
        const __m128 bot = _mm_add_ps(_mm_mul_ps(p01, c256), _mm_mul_ps(_mm_sub_ps(p11, p01), wx));
        const __m128 texel =
            _mm_mul_ps(_mm_add_ps(_mm_mul_ps(top, c256), _mm_mul_ps(_mm_sub_ps(bot, top), wy)), toUnit);
        const __m128 src = _mm_mul_ps(texel, colour);
        alignas(16) float s[4];
        _mm_store_ps(s, src);
        const float sa = s[3];
        if (Blend == FloatBlend::Premultiplied && sa <= 0.f && s[0] <= 0.f && s[1] <= 0.f && s[2] <= 0.f)
            continue;
        if ((Blend == FloatBlend::Alpha || Blend == FloatBlend::Additive) && sa <= 0.f) continue;
        std::uint32_t word;
        std::memcpy(&word, d, 4);
        const __m128 dst =
            _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), zero), zero));
        const __m128 alpha = _mm_set1_ps(sa);
        __m128 out;
        if (Blend == FloatBlend::Premultiplied)
            out = _mm_add_ps(_mm_mul_ps(src, c255), _mm_mul_ps(dst, _mm_sub_ps(one, alpha)));
        else if (Blend == FloatBlend::Alpha)
            out =
                _mm_add_ps(_mm_mul_ps(_mm_mul_ps(src, alpha), c255), _mm_mul_ps(dst, _mm_sub_ps(one, alpha)));
        else if (Blend == FloatBlend::Additive)
            out = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(src, alpha), c255), dst);
        else if (Blend == FloatBlend::AddOne)
            out = _mm_add_ps(_mm_mul_ps(src, c255), dst);
        else
            out = _mm_mul_ps(src, c255);
        const __m128i bytes = toBytes(out);
        word = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(bytes, zero), zero)));
        std::memcpy(d, &word, 4);
    }
}

// The spans of a triangle, what they share taken by value.
template <FloatBlend Blend>
void drawFloatSpans(const FloatSpan* spans, int count, const ByteTexels texels, const __m128 colour) {
    for (int i = 0; i < count; ++i)
        drawFloatSpan<Blend>(spans[i], texels, colour);
}

} // namespace

void floatBilinearRowsSse2(const FloatSpan* spans, int count, const ByteTexels& texels, const float colour[4],
                           FloatBlend blend) {
    const __m128 c = _mm_loadu_ps(colour);
    switch (blend) {
    case FloatBlend::Premultiplied:
        return drawFloatSpans<FloatBlend::Premultiplied>(spans, count, texels, c);
    case FloatBlend::Alpha:
        return drawFloatSpans<FloatBlend::Alpha>(spans, count, texels, c);
    case FloatBlend::Additive:
        return drawFloatSpans<FloatBlend::Additive>(spans, count, texels, c);
    case FloatBlend::AddOne:
        return drawFloatSpans<FloatBlend::AddOne>(spans, count, texels, c);
    case FloatBlend::Opaque:
        return drawFloatSpans<FloatBlend::Opaque>(spans, count, texels, c);
    }
}

void floatBilinearSse2(const FloatSpan& span, const ByteTexels& texels, const float colour[4],
                       FloatBlend blend) {
    floatBilinearRowsSse2(&span, 1, texels, colour, blend);
}

#endif

void premultipliedBilinear(const Span& span, const Texels& texels, const std::uint8_t colour[4]) {
#if defined(SWINGSHOT_SPANS_SSE2)
    premultipliedBilinearSse2(span, texels, colour);
#else
    premultipliedBilinearScalar(span, texels, colour);
#endif
}

void premultipliedBilinearRows(const Span* spans, int count, const Texels& texels,
                               const std::uint8_t colour[4]) {
#if defined(SWINGSHOT_SPANS_SSE2)
    premultipliedBilinearRowsSse2(spans, count, texels, colour);
#else
    for (int i = 0; i < count; ++i)
        premultipliedBilinearScalar(spans[i], texels, colour);
#endif
}

void floatBilinear(const FloatSpan& span, const ByteTexels& texels, const float colour[4], FloatBlend blend) {
#if defined(SWINGSHOT_SPANS_SSE2)
    floatBilinearSse2(span, texels, colour, blend);
#else
    floatBilinearScalar(span, texels, colour, blend);
#endif
}

void floatBilinearRows(const FloatSpan* spans, int count, const ByteTexels& texels, const float colour[4],
                       FloatBlend blend) {
#if defined(SWINGSHOT_SPANS_SSE2)
    floatBilinearRowsSse2(spans, count, texels, colour, blend);
#else
    for (int i = 0; i < count; ++i)
        floatBilinearScalar(spans[i], texels, colour, blend);
#endif
}

} // namespace software_spans
} // namespace engine
