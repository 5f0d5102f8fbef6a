#pragma once

#include <map>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

// Skeleton data kept by base name until the process ends, so that many nodes share one read.
class SkeletonDataCache {
public:
    static SkeletonDataCache* getInstance();

    // Reads "<baseName>.atlas" and then "<baseName>.json" at the scale, once: a name already
    // present is answered as it is. Null (reported) when the files cannot be read; nothing is kept then.
    SkeletonData* addSkeletonData(const std::string& baseName, float scale);
    // The data for the name, or null. Valid until the process ends (or removeAll in tests).
    SkeletonData* getSkeletonData(const std::string& baseName) const;
    // Decodes the atlas pages of "<baseName>" ahead, for a screen about to show the skeleton (see
    // TextureCache::prefetchImage); reads just the atlas when the data is not cached yet.
    void prefetchTextures(const std::string& baseName);
    // Tests only: forgets everything.
    void removeAll();

private:
    SkeletonDataCache() = default;
    std::map<std::string, SkeletonData*> _entries;
};

// Reads a skeleton and its atlas from files (both names complete); null (reported) on failure.
SkeletonData* readSkeletonWithAtlas(const std::string& jsonFile, const std::string& atlasFile, float scale);

} // namespace engine
