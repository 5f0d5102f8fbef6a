#pragma once

#include <string>
#include <unordered_map>

#include "engine/media/ParticleConfig.h"

namespace engine {

class Texture2D;

// Particle files by full path, each read on first use: bullets make a trail each, several a
// frame, and reading and parsing the file every time dominated. Main loop only.
class ParticleFileCache {
public:
    // A particle file as read once: its settings and where its texture comes from. Textures are not
    // held here, so the texture cache can still drop the unused ones; they are looked up again.
    struct Entry {
        ParticleConfig config;
        bool parsed = false;
        std::string texturePath; // a texture file next to the particle file, or empty
    };

    static ParticleFileCache* getInstance();
    // Forgets the files read so far (they are read again on next use).
    static void destroyInstance();

    // The file (asked for as file, found at full), read now if it is new. A bad file is kept as
    // one that did not parse (reported once), with empty settings.
    const Entry& fileFor(const std::string& file, const std::string& full);
    // Its texture: the texture file, else the embedded picture (kept by the texture cache under
    // the file's path); null, reported once, when neither can be had or the file did not parse.
    Texture2D* textureFor(const Entry& entry, const std::string& file, const std::string& full);

    std::size_t getFileCount() const { return _files.size(); }

private:
    ParticleFileCache() = default;

    std::unordered_map<std::string, Entry> _files;
};

} // namespace engine
