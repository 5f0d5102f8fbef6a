// Particle files, including embedded base64 gzip textures and the pictures inside them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/Image.h"
#include "engine/scene/ParticleSystem.h"

// Parses the input as a particle description and, when that succeeds and leaves embedded texture
// data, unpacks the data and decodes the resulting bytes as an image, so each stage sees only what
// the previous one accepted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ParticleConfig config;
    std::string error, remark;
    if (engine::parseParticleConfig(data, size, config, &error, &remark) &&
        !config.textureImageData.empty()) {
        std::vector<std::uint8_t> picture;
        engine::Image image;
        if (engine::decodeEmbeddedTexture(config.textureImageData, picture))
            engine::decodeImage(picture.data(), picture.size(), image);
    }
    return 0;
}
