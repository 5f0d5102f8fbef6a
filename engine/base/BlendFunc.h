#pragma once

#include <cstdint>

namespace engine {

// GL-style blend factors (the values particle files carry): what media files describe and what the
// renderer draws with.
struct BlendFunc {
    std::uint32_t src = 1;
    std::uint32_t dst = 771;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc ALPHA_PREMULTIPLIED;     // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED; // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                // SRC_ALPHA, ONE
    static const BlendFunc DISABLE;                 // ONE, ZERO
};

inline const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 771};
inline const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{770, 771};
inline const BlendFunc BlendFunc::ADDITIVE{770, 1};
inline const BlendFunc BlendFunc::DISABLE{1, 0};

} // namespace engine
