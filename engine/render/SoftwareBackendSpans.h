#pragma once

// The software backend's innermost loops: one row of a triangle of one colour that samples a
// texture bilinearly. The commonest case (premultiplied texels, source-over) runs in integers;
// the other simple blends in floats. Each has a portable version and, where the compiler targets
// SSE2, a vector one that gives the same bytes. Internal to the software backend; tests compare
// the two.

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace engine {
namespace software_spans {

// A premultiplied RGBA8 texture read as one little-endian word a texel (red in the low byte).
struct Texels {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// count pixels from dst on, room (at least count) of them before the row ends; texture coordinates in 1/256
// texel with texel centres at 128, u and v for the first pixel, du and dv added for each next one (wrapping
// as 32-bit integers).
struct Span {
    // Every field set by whoever makes one (arrays of them are scratch, left uninitialised).
    std::uint32_t* dst;
    int count;
    int room;
    std::int32_t u;
    std::int32_t v;
    std::int32_t du;
    std::int32_t dv;
};

// Bilinear texels (edges clamped), times colour (r, g, b, a, each x / 255 rounded), over the
// destination: out = src + dst * (255 - src alpha) / 255, rounded, saturated.
void premultipliedBilinear(const Span& span, const Texels& texels, const std::uint8_t colour[4]);

// Several spans with the same steps (du, dv): the rows of one triangle.
void premultipliedBilinearRows(const Span* spans, int count, const Texels& texels,
                               const std::uint8_t colour[4]);

// The portable loop.
void premultipliedBilinearScalar(const Span& span, const Texels& texels, const std::uint8_t colour[4]);

// SWINGSHOT_PORTABLE_SPANS leaves the vector loop out, to try the portable one on any machine.
#if defined(__SSE2__) && !defined(SWINGSHOT_PORTABLE_SPANS)
#define SWINGSHOT_SPANS_SSE2 1
// Four pixels at a time.
void premultipliedBilinearSse2(const Span& span, const Texels& texels, const std::uint8_t colour[4]);
void premultipliedBilinearRowsSse2(const Span* spans, int count, const Texels& texels,
                                   const std::uint8_t colour[4]);
#endif

// RGBA8 texels, four bytes a texel, top row first.
struct ByteTexels {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// The blends the float rows draw, with src the sampled texel times the colour (0..1 each):
// premultiplied and straight source-over, additive by source alpha, one plus one, and a copy.
enum class FloatBlend { Premultiplied, Alpha, Additive, AddOne, Opaque };

// count pixels from dst on; texture coordinates in texels with the centre of texel 0 at 0.5, u
// and v for the first pixel, du and dv added (in floats) for each next one.
struct FloatSpan {
    // Every field set by whoever makes one (arrays of them are scratch, left uninitialised).
    std::uint8_t* dst;
    int count;
    float u;
    float v;
    float du;
    float dv;
};

// A float row: colour (0..1 each) times the bilinear texel, blended over the destination and
// rounded to bytes.
void floatBilinear(const FloatSpan& span, const ByteTexels& texels, const float colour[4], FloatBlend blend);
// Several float rows of one triangle.
void floatBilinearRows(const FloatSpan* spans, int count, const ByteTexels& texels, const float colour[4],
                       FloatBlend blend);
void floatBilinearScalar(const FloatSpan& span, const ByteTexels& texels, const float colour[4],
                         FloatBlend blend);
#if defined(SWINGSHOT_SPANS_SSE2)
// Each pixel's four channels side by side.
void floatBilinearSse2(const FloatSpan& span, const ByteTexels& texels, const float colour[4],
                       FloatBlend blend);
void floatBilinearRowsSse2(const FloatSpan* spans, int count, const ByteTexels& texels, const float colour[4],
                           FloatBlend blend);
#endif

// 0..255 from a float, rounded; below zero (or not a number) 0, from 255 on 255.
inline std::uint8_t toByte(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 255.f) return 255;
    return std::uint8_t(v + 0.5f);
}

// The four texels around (x0, y0), clamped to the texture, and the two rows blended across by ax
// (0..256) in 8-bit fixed point: top and bottom per channel, times 256.
inline void bilinearRows(const std::uint8_t* px, int w, int h, int x0, int y0, int ax, int* top, int* bot) {
    int x1 = x0 + 1, y1 = y0 + 1;
    x0 = x0 < 0 ? 0 : (x0 >= w ? w - 1 : x0);
    x1 = x1 < 0 ? 0 : (x1 >= w ? w - 1 : x1);
    y0 = y0 < 0 ? 0 : (y0 >= h ? h - 1 : y0);
    y1 = y1 < 0 ? 0 : (y1 >= h ? h - 1 : y1);
    const std::uint8_t* p00 = px + (std::size_t(y0) * w + x0) * 4;
    const std::uint8_t* p10 = px + (std::size_t(y0) * w + x1) * 4;
    const std::uint8_t* p01 = px + (std::size_t(y1) * w + x0) * 4;
    const std::uint8_t* p11 = px + (std::size_t(y1) * w + x1) * 4;
    for (int i = 0; i < 4; ++i) {
        top[i] = p00[i] * 256 + (p10[i] - p00[i]) * ax;
        bot[i] = p01[i] * 256 + (p11[i] - p01[i]) * ax;
    }
}

// Where a float coordinate (in texels, texel centres at 0.5) falls: the texel before it and the
// weight of the next, 0..255.
inline void texelAndWeight(float f, int& texel, int& weight) {
    float g = f - 0.5f;
    // floor() without the library call where the whole part fits a float's precision.
    if (std::fabs(g) < 8388608.f) {
        const int whole = int(g);
        texel = whole - int(float(whole) > g);
    } else {
        texel = int(std::floor(g));
    }
    weight = int((g - float(texel)) * 256.f);
}

// One pixel of a float row: src (premultiplied or not, as the blend takes it) over d.
inline void blendFloat(std::uint8_t* d, const float* src, FloatBlend blend) {
    const float sa = src[3];
    switch (blend) {
    case FloatBlend::Premultiplied:
        if (sa <= 0.f && src[0] <= 0.f && src[1] <= 0.f && src[2] <= 0.f) break;
        for (int c = 0; c < 4; ++c)
            d[c] = toByte(src[c] * 255.f + d[c] * (1.f - sa));
        break;
    case FloatBlend::Alpha:
        if (sa <= 0.f) break;
        for (int c = 0; c < 4; ++c)
            d[c] = toByte(src[c] * sa * 255.f + d[c] * (1.f - sa));
        break;
    case FloatBlend::Additive:
        if (sa <= 0.f) break;
        for (int c = 0; c < 4; ++c)
            d[c] = toByte(src[c] * sa * 255.f + d[c]);
        break;
    case FloatBlend::AddOne:
        for (int c = 0; c < 4; ++c)
            d[c] = toByte(src[c] * 255.f + d[c]);
        break;
    case FloatBlend::Opaque:
        for (int c = 0; c < 4; ++c)
            d[c] = toByte(src[c] * 255.f);
        break;
    }
}

// Bilinear fetch in 8-bit fixed point; u, v in texels with the centre of texel 0 at 0.5.
inline void fetchBilinear(const std::uint8_t* px, int w, int h, float fu, float fv, float* out) {
    int x0 = 0, y0 = 0, ax = 0, ay = 0;
    texelAndWeight(fu, x0, ax);
    texelAndWeight(fv, y0, ay);
    int top[4], bot[4];
    bilinearRows(px, w, h, x0, y0, ax, top, bot);
    for (int i = 0; i < 4; ++i)
        out[i] = float(top[i] * 256 + (bot[i] - top[i]) * ay) * (1.f / (65536.f * 255.f));
}

} // namespace software_spans
} // namespace engine
