#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/media/Image.h"

namespace engine {

// Whether the bytes start like a TIFF ("MM\0*" big-endian or "II*\0" little-endian).
bool isTiff(const std::uint8_t* data, std::size_t size);

// Decodes the first picture of a TIFF from memory into RGBA8 (straight alpha) with libtiff, as
// particle tools embed them: strips or tiles, uncompressed, LZW, deflate or PackBits, any layout
// libtiff's RGBA reader takes. Other compressions and sides above kMaxImageSide are refused.
// libtiff's remarks go to *warnings ("; "-joined) and its errors to *error, never to stderr.
bool decodeTiff(const std::uint8_t* data, std::size_t size, Image& out, std::string* error = nullptr,
                std::string* warnings = nullptr);

} // namespace engine
