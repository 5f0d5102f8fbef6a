#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/media/Image.h"

namespace engine {

// Whether the bytes start as a JPEG does (a start-of-image marker, then another marker).
bool isJpeg(const std::uint8_t* data, std::size_t size);

// Decodes a JPEG from memory into RGBA8 with libjpeg: baseline or progressive, grey, colour, and
// four-channel ink (CMYK, or YCCK that libjpeg turns into CMYK; with the APP14 colour-transform marker
// the inks are stored inverted, as most image tools write them) made RGB. The result is opaque.
// libjpeg's remarks on a picture it did decode (a damaged stretch of data) go to *warnings, each
// once, "; "-joined. Sides above kMaxImageSide are refused. False with a reason on bad data.
bool decodeJpeg(const std::uint8_t* data, std::size_t size, Image& out, std::string* error = nullptr,
                std::string* warnings = nullptr);

} // namespace engine
