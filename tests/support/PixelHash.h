#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// FNV-1a over a picture's bytes: pins a picture in a test without keeping it.
inline std::uint64_t pixelHash(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace testing_support
