// Particle files, including embedded base64 gzip textures.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/ParticleSystem.h"

// Parses the bytes as a particle configuration, then decodes the embedded texture only when
// parsing succeeded and the texture text is not empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ParticleConfig config;
    if (engine::parseParticleConfig(data, size, config) && !config.textureImageData.empty()) {
        std::vector<std::uint8_t> png;
        engine::decodeEmbeddedTexture(config.textureImageData, png);
    }
    return 0;
}
