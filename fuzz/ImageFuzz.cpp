// Image decoding from memory: PNG, TIFF and JPEG (colour, grey, progressive, four-channel ink),
// with the decoders' remarks collected as the loaders collect them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/media/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image image;
    std::string error, warnings;
    engine::decodeImage(data, size, image, &error, &warnings);
    return 0;
}
