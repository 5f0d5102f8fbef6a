#pragma once

#include <cstdint>

namespace render_test {

// A small seeded generator for the rasteriser's randomised comparisons: the same numbers with
// every standard library.
struct Lcg {
    std::uint32_t s;
    std::uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    // Uniform in lo .. hi, both included.
    int in(int lo, int hi) { return lo + int(next() % std::uint32_t(hi - lo + 1)); }
    // lo .. hi in 4096 steps.
    float in(float lo, float hi) { return lo + (hi - lo) * float(next() % 4097) / 4096.f; }
};

} // namespace render_test
