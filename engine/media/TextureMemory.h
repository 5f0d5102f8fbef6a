#pragma once

#include <cstddef>

namespace engine {

// What the process holds for its pictures, counted as it changes (safe from any thread): the bytes
// of decoded pixels that textures keep in memory, and the bytes of texture storage that a GPU
// backend holds (on a software GL, in this process too).
class TextureMemory {
public:
    static std::size_t decodedBytes();
    static std::size_t uploadedBytes();

    // Kept by Texture2D and by the backends that upload.
    static void addDecoded(std::ptrdiff_t bytes);
    static void addUploaded(std::ptrdiff_t bytes);
};

} // namespace engine
