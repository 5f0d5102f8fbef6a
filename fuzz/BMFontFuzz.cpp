// Bitmap-font descriptions in their three forms (text, XML, binary: the corpus has each), then
// laying out text with whatever was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/media/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::BMFontConfiguration font;
    std::string error;
    if (engine::parseBMFont(data, size, font, &error)) {
        for (const auto& g : font.glyphs)
            (void)font.kerning(g.first, g.first + 1);
    }
    return 0;
}
