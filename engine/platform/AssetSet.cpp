/*
 * Chooses between the full and half asset sets and applies the choice. assetSetForScale and
 * parseAssetSet only pick a value; useAssetSet puts it into effect through the search paths of
 * FileUtils and the content scale of the Director, then records it for currentAssetSet.
 */
#include "engine/platform/AssetSet.h"

#include <sys/stat.h>

#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {
AssetSet g_current = AssetSet::Full;

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

// The bound is strict: exactly 0.75 still takes the full set.
AssetSet assetSetForScale(float pixelsPerPoint) {
    return pixelsPerPoint < kHalfSetBelowPixelsPerPoint ? AssetSet::Half : AssetSet::Full;
}

const char* assetSetName(AssetSet set) {
    return set == AssetSet::Half ? "half" : "full";
}

// Case matters, and *set is left untouched when the answer is false.
bool parseAssetSet(const std::string& text, AssetSet* set) {
    if (text == "full" || text == "half") {
        *set = text == "half" ? AssetSet::Half : AssetSet::Full;
        return true;
    }
    return false;
}

void useAssetSet(AssetSet set, const std::vector<std::string>& assetFolders) {
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> paths;
    std::vector<std::string> halves;
    for (const std::string& folder : assetFolders) {
        std::string half = folder;
        // Both "art" and "art/" become "art/half".
        if (!half.empty() && half.back() != '/') half += '/';
        half += kHalfSetFolder;
        // The half folder goes in ahead of its own full folder, which stays as the fallback.
        if (set == AssetSet::Half && isDirectory(half)) {
            paths.push_back(half);
            halves.push_back(half);
        }
        paths.push_back(folder);
    }
    files->setSearchPaths(paths);
    for (const std::string& half : halves)
        files->setContentScaleOfPath(half, kHalfSetPixelsPerPoint);
    Director::getInstance()->setContentScaleFactor(set == AssetSet::Half ? kHalfSetPixelsPerPoint : 1.f);
    g_current = set;
}

AssetSet currentAssetSet() {
    return g_current;
}

} // namespace engine
