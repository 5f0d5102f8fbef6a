/*
 * Shares parsed skeleton data between callers: the first request for a base name reads the atlas,
 * then the JSON against it, and the map keeps the result for later requests. The map holds one
 * reference per entry, given up in removeAll.
 */
#include "engine/skeleton/SkeletonDataCache.h"

#include "engine/media/TextureCache.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {

SkeletonData* readSkeletonWithAtlas(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    Atlas* atlas = Atlas::createWithFile(atlasFile);
    if (!atlas) return nullptr;
    return SkeletonJson::readSkeletonDataFile(jsonFile, atlas, scale);
}

SkeletonDataCache* SkeletonDataCache::getInstance() {
    static SkeletonDataCache* shared = new SkeletonDataCache();
    return shared;
}

SkeletonData* SkeletonDataCache::addSkeletonData(const std::string& baseName, float scale) {
    auto it = _entries.find(baseName);
    // The key is the name alone: after a first read at scale 1, a call with 0.5 still gets the
    // data read at 1.
    if (it != _entries.end()) return it->second;
    SkeletonData* data = readSkeletonWithAtlas(baseName + ".json", baseName + ".atlas", scale);
    if (!data) return nullptr;
    // The map's own reference, paired with the release in removeAll.
    data->retain();
    _entries[baseName] = data;
    return data;
}

SkeletonData* SkeletonDataCache::getSkeletonData(const std::string& baseName) const {
    auto it = _entries.find(baseName);
    return it == _entries.end() ? nullptr : it->second;
}

void SkeletonDataCache::prefetchTextures(const std::string& baseName) {
    SkeletonData* data = getSkeletonData(baseName);
    const Atlas* atlas = data ? data->getAtlas() : Atlas::createWithFile(baseName + ".atlas");
    if (!atlas) return;
    for (const AtlasPage& page : atlas->getPages())
        TextureCache::getInstance()->prefetchImage(page.path);
}

void SkeletonDataCache::removeAll() {
    for (auto& e : _entries)
        e.second->release();
    _entries.clear();
}

} // namespace engine
