// Bitmap-font descriptions, then laying out text with whatever was read.
#include <cstddef>
#include <cstdint>

#include "engine/media/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::BMFontConfiguration font;
    if (engine::parseBMFont(data, size, font)) {
        for (const auto& g : font.glyphs)
            (void)font.kerning(g.first, g.first + 1);
    }
    return 0;
}
