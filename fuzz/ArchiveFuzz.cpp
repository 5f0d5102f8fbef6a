// Texture archives: the header checks, decryption and inflation with a fixed test key.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/media/TextureArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint32_t key[4] = {1, 2, 3, 4};
    std::vector<std::uint8_t> png;
    engine::decodeTextureArchive(data, size, key, png);
    return 0;
}
