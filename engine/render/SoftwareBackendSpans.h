#pragma once

// The software backend's innermost loop for its commonest case: one row of a triangle that samples
// a premultiplied texture bilinearly, tints it by one colour and draws it source-over. A portable
// version and, where the compiler targets SSE2, a vector one that gives the same bytes. Internal
// to the software backend; tests compare the two.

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
    std::uint32_t* dst = nullptr;
    int count = 0;
    int room = 0;
    std::int32_t u = 0;
    std::int32_t v = 0;
    std::int32_t du = 0;
    std::int32_t dv = 0;
};

// Bilinear texels (edges clamped), times colour (r, g, b, a, each x / 255 rounded), over the
// destination: out = src + dst * (255 - src alpha) / 255, rounded, saturated.
void premultipliedBilinear(const Span& span, const Texels& texels, const std::uint8_t colour[4]);

// The portable loop.
void premultipliedBilinearScalar(const Span& span, const Texels& texels, const std::uint8_t colour[4]);

// SWINGSHOT_PORTABLE_SPANS leaves the vector loop out, to try the portable one on any machine.
#if defined(__SSE2__) && !defined(SWINGSHOT_PORTABLE_SPANS)
#define SWINGSHOT_SPANS_SSE2 1
// Four pixels at a time; the last few through the portable loop.
void premultipliedBilinearSse2(const Span& span, const Texels& texels, const std::uint8_t colour[4]);
#endif

} // namespace software_spans
} // namespace engine
