/*
 * Reads the four words of the texture key from the build's CMakeCache.txt and passes them to the
 * texture cache. The words are collected locally and copied out only once all four were found.
 */
#include "support/BuildTextureKey.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/media/TextureCache.h"

namespace testing_support {

bool readBuildTextureKey(std::uint32_t key[4]) {
    std::ifstream cache(std::string(SWINGSHOT_BINARY_DIR) + "/CMakeCache.txt");
    std::uint32_t parts[4] = {0, 0, 0, 0};
    bool seen[4] = {false, false, false, false};
    std::string line;
    while (std::getline(cache, line)) {
        for (int i = 0; i < 4; ++i) {
            const std::string name = "SWINGSHOT_TEXTURE_KEY_" + std::to_string(i) + ":STRING=";
            if (line.compare(0, name.size(), name) != 0) continue;
            try {
                // Base 0 lets the prefix decide, so both decimal and 0x values are read.
                parts[i] = static_cast<std::uint32_t>(std::stoul(line.substr(name.size()), nullptr, 0));
                seen[i] = true;
            } catch (const std::exception&) {
                // stoul throws when the text is no number or is too large for it.
                return false;
            }
        }
    }
    // A cache file that cannot be opened also ends here, with no part seen.
    for (bool s : seen)
        if (!s) return false;
    for (int i = 0; i < 4; ++i)
        key[i] = parts[i];
    return true;
}

bool useBuildTextureKey() {
    std::uint32_t key[4];
    if (!readBuildTextureKey(key)) return false;
    engine::TextureCache::setArchiveKey(key[0], key[1], key[2], key[3]);
    return true;
}

} // namespace testing_support
