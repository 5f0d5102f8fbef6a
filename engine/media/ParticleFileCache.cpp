/*
 * Reads particle files through a cache and finds the texture for each. fileFor keeps one entry per
 * full path, failed reads included, so a bad file is not parsed again while the instance lives.
 * textureFor takes such an entry and tries the picture file first, then the embedded picture; the
 * textures themselves come from TextureCache.
 */
#include "engine/media/ParticleFileCache.h"

#include <cstdint>
#include <vector>

#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

ParticleFileCache* g_particleFiles = nullptr;

ParticleFileCache::Entry readParticleFile(const std::string& file, const std::string& full) {
    ParticleFileCache::Entry entry;
    FileUtils* fu = FileUtils::getInstance();
    std::vector<std::uint8_t> data = fu->getDataFromFile(full);
    std::string why, remark;
    if (!parseParticleConfig(data.data(), data.size(), entry.config, &why, &remark)) {
        log::warnOnce("particles", "cannot read %s: %s", file.c_str(), why.c_str());
        entry.config = ParticleConfig();
        return entry;
    }
    if (!remark.empty()) log::warnOnce("particles", "%s: %s", file.c_str(), remark.c_str());
    entry.parsed = true;
    if (!entry.config.textureFileName.empty()) {
        // Tried relative to the particle file, then as written. If neither exists, texturePath
        // stays empty and textureFor goes on to the embedded picture.
        std::string name = FileUtils::pathRelativeTo(entry.config.textureFileName, file);
        if (fu->isFileExist(name)) {
            entry.texturePath = name;
        } else if (fu->isFileExist(entry.config.textureFileName)) {
            entry.texturePath = entry.config.textureFileName;
        }
    }
    return entry;
}

} // namespace

ParticleFileCache* ParticleFileCache::getInstance() {
    if (!g_particleFiles) g_particleFiles = new ParticleFileCache();
    return g_particleFiles;
}

void ParticleFileCache::destroyInstance() {
    delete g_particleFiles;
    g_particleFiles = nullptr;
}

const ParticleFileCache::Entry& ParticleFileCache::fileFor(const std::string& file, const std::string& full) {
    auto it = _files.find(full);
    // The search comes first because emplace would read and parse the file even when the key is
    // already there.
    if (it == _files.end()) it = _files.emplace(full, readParticleFile(file, full)).first;
    return it->second;
}

Texture2D* ParticleFileCache::textureFor(const Entry& entry, const std::string& file,
                                         const std::string& full) {
    // The failed read has already been reported, so this stays silent.
    if (!entry.parsed) return nullptr;
    TextureCache* textures = TextureCache::getInstance();
    Texture2D* texture = nullptr;
    if (!entry.texturePath.empty()) texture = textures->addImage(entry.texturePath);
    if (!texture && !entry.config.textureImageData.empty()) {
        // An embedded picture has no path of its own, so its key is made from the particle file's:
        // "a/b.plist" gives "a/b.plist#texture". Looking it up first spares unpacking and decoding
        // when the texture is already held.
        std::string key = full + "#texture";
        texture = textures->textureForKey(key);
        std::vector<std::uint8_t> picture;
        Image img;
        std::string warnings;
        if (!texture && decodeEmbeddedTexture(entry.config.textureImageData, picture) &&
            decodeImage(picture.data(), picture.size(), img, nullptr, &warnings)) {
            if (!warnings.empty()) log::warnOnce("particles", "%s: %s", file.c_str(), warnings.c_str());
            texture = textures->addImage(img, key);
        }
    }
    if (!texture) log::warnOnce("particles", "no usable texture in %s", file.c_str());
    return texture;
}

} // namespace engine
