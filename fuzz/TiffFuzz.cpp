// TIFF pictures (embedded particle textures) from memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/media/TiffDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image image;
    std::string error, warnings;
    engine::decodeTiff(data, size, image, &error, &warnings);
    return 0;
}
