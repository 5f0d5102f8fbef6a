// Image decoding from memory.
#include <cstddef>
#include <cstdint>

#include "engine/media/Image.h"

// Hands the raw bytes to the image decoder and ignores whether decoding succeeded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image image;
    engine::decodeImage(data, size, image);
    return 0;
}
