#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// One glyph of a bitmap font: its rectangle in the page (pixels, top-left origin), the
// offsets from the pen and the pen advance.
struct BMGlyph {
    Rect rect;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

// A bitmap font's ".fnt" description (text, XML or binary: the same fields).
struct BMFontConfiguration {
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    std::map<int, std::string> pages; // page id -> image file as written
    std::map<std::uint32_t, BMGlyph> glyphs;
    std::map<std::uint64_t, int> kernings; // (first << 32) | second -> amount

    // Kerning between two code points (0 when none).
    int kerning(std::uint32_t first, std::uint32_t second) const;
};

// Parses a ".fnt" from memory in any of its three forms: text lines, XML, or binary (version 3),
// told apart by their first bytes; unknown tags, elements, keys and blocks are ignored. Answers
// false with the reason (malformed XML, a binary block whose size does not fit, no common values,
// no page) in *error.
bool parseBMFont(const std::uint8_t* data, std::size_t size, BMFontConfiguration& out,
                 std::string* error = nullptr);

// The parsed font of a file, cached by full path; null (reported once) when missing or bad.
// Lives until the process ends or purgeBMFontCache().
const BMFontConfiguration* loadBMFont(const std::string& fntFile);
void purgeBMFontCache();

} // namespace engine
