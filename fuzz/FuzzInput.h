#pragma once

// Helpers shared by the fuzz targets: splitting one input into several documents.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

// The input cut at every NUL byte, so one input can carry several files or event fields. Always at
// least `minimum` parts (missing ones are empty).
inline std::vector<std::string> splitAtNul(const std::uint8_t* data, std::size_t size,
                                           std::size_t minimum = 0) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back().push_back(static_cast<char>(data[i]));
    }
    while (parts.size() < minimum)
        parts.emplace_back();
    return parts;
}

} // namespace fuzzing
