// The vector row loops against the portable ones, byte for byte: machines without the vector
// instructions (arm64, the browser) draw with the portable loops, so both must give the same
// pixels. Rows of every length up to a few groups of four, coordinates inside the texture and
// running off each edge, on texel centres or between them, tints, blends and destinations of
// every kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SmallRandom.h"
#include "engine/render/SoftwareBackendSpans.h"

using namespace engine::software_spans;

namespace {

using render_test::Lcg;

// Only where the vector loops are built is there anything to compare.
#if defined(SWINGSHOT_SPANS_SSE2)
// Premultiplied texels: patches of clear, of opaque and of anything between, as sprites have.
std::vector<std::uint32_t> texture(int w, int h, Lcg& r) {
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    for (std::size_t i = 0; i < px.size(); ++i) {
        std::uint32_t& p = px[i];
        const int patch = int(i % std::size_t(w)) / 6 + int(i / std::size_t(w)) / 4;
        std::uint32_t a =
            patch % 3 == 0 ? 255u : (r.next() % 3 == 0 ? 0u : (r.next() % 2 ? 255u : r.next() & 255u));
        std::uint32_t c[3];
        for (std::uint32_t& x : c)
            x = a ? (r.next() & 255u) * a / 255u : 0u;
        p = c[0] | (c[1] << 8) | (c[2] << 16) | (a << 24);
    }
    return px;
}

TEST(SoftwareSpans, PremultipliedRowsMatchPortableLoop) {
    Lcg r{12345};
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 1}, {7, 5}, {64, 64}, {257, 31}};
    const std::uint8_t tints[][4] = {{255, 255, 255, 255}, {128, 128, 128, 128}, {0, 0, 0, 0},
                                     {255, 0, 40, 200},    {10, 250, 90, 255},   {1, 2, 3, 4}};
    for (const auto& size : sizes) {
        std::vector<std::uint32_t> tex = texture(size[0], size[1], r);
        const Texels texels{tex.data(), size[0], size[1]};
        for (int trial = 0; trial < 400; ++trial) {
            Span span;
            span.count = trial % 23;
            // The row may end with the span or a few pixels after it.
            span.room = span.count + trial % 4;
            // Mostly inside the texture, sometimes across or beyond an edge, sometimes far off.
            const int reach = trial % 5 == 0 ? 1 << 20 : (size[0] + size[1]) * 256;
            span.u = r.in(-reach / 4, reach);
            span.v = r.in(-reach / 4, reach);
            span.du = r.in(-700, 700);
            span.dv = trial % 3 == 0 ? 0 : r.in(-300, 300);
            // Samples on texel centres across, down or both: the neighbours weigh nothing.
            if (trial % 4 == 1 || trial % 4 == 3) {
                span.u = span.u / 256 * 256 + 128;
                span.du = r.in(-3, 3) * 256;
            }
            if (trial % 4 == 2 || trial % 4 == 3) {
                span.v = span.v / 256 * 256 + 128;
                span.dv = r.in(-3, 3) * 256;
            }
            const std::uint8_t* tint = tints[trial % 6];
            std::vector<std::uint32_t> portable(32), vector(32);
            for (std::size_t i = 0; i < portable.size(); ++i)
                portable[i] = vector[i] = r.next() % 4 == 0 ? 0u : (r.next() | (r.next() << 24));
            span.dst = portable.data() + 2;
            premultipliedBilinearScalar(span, texels, tint);
            span.dst = vector.data() + 2;
            premultipliedBilinearSse2(span, texels, tint);
            ASSERT_EQ(portable, vector)
                << "texture " << size[0] << "x" << size[1] << ", span of " << span.count << " from ("
                << span.u << ", " << span.v << ") by (" << span.du << ", " << span.dv << ")";
        }
    }
}

TEST(SoftwareSpans, FloatRowsMatchPortableLoop) {
    Lcg r{777};
    const int sizes[][2] = {{1, 1}, {2, 3}, {32, 32}, {61, 7}};
    const FloatBlend blends[] = {FloatBlend::Premultiplied, FloatBlend::Alpha, FloatBlend::Additive,
                                 FloatBlend::AddOne, FloatBlend::Opaque};
    for (const auto& size : sizes) {
        std::vector<std::uint8_t> tex(std::size_t(size[0]) * size[1] * 4);
        for (std::uint8_t& b : tex)
            b = r.next() % 5 == 0 ? 0 : std::uint8_t(r.next());
        const ByteTexels texels{tex.data(), size[0], size[1]};
        for (int trial = 0; trial < 500; ++trial) {
            FloatSpan span;
            span.count = trial % 13;
            span.u = float(r.in(-2000, 2000 + size[0] * 1000)) / 997.f;
            span.v = float(r.in(-2000, 2000 + size[1] * 1000)) / 991.f;
            span.du = float(r.in(-3000, 3000)) / 1013.f;
            span.dv = trial % 3 == 0 ? 0.f : float(r.in(-1000, 1000)) / 1009.f;
            // Colours as vertices carry them, bytes over 255.
            float colour[4];
            for (float& c : colour)
                c = trial % 7 == 0 ? 1.f : float(r.next() & 255u) * (1.f / 255.f);
            const FloatBlend blend = blends[trial % 5];
            std::vector<std::uint8_t> portable(64), vector(64);
            for (std::size_t i = 0; i < portable.size(); ++i)
                portable[i] = vector[i] = std::uint8_t(r.next());
            span.dst = portable.data() + 4;
            floatBilinearScalar(span, texels, colour, blend);
            span.dst = vector.data() + 4;
            floatBilinearSse2(span, texels, colour, blend);
            ASSERT_EQ(portable, vector) << "texture " << size[0] << "x" << size[1] << ", blend " << int(blend)
                                        << ", span of " << span.count << " from (" << span.u << ", " << span.v
                                        << ") by (" << span.du << ", " << span.dv << ")";
        }
    }
}
#endif

} // namespace
