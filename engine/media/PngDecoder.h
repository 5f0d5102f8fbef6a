#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/media/Image.h"

namespace engine {

// Decodes a PNG from memory into RGBA8 with libpng: palettes, grey, 16-bit samples and
// transparency keys all become RGBA8 (16-bit samples keep their high byte). libpng's remarks on
// a picture it did decode go to *warnings (each once, "; "-joined), never to stderr. Sides above
// kMaxImageSide are refused. Answers false with a reason in *error on bad data.
bool decodePng(const std::uint8_t* data, std::size_t size, Image& out, std::string* error = nullptr,
               std::string* warnings = nullptr);

} // namespace engine
