/*
 * Turns asset names into full paths and reads whole files into memory. A look-up takes an absolute
 * name as it stands and joins a relative one to the search folders in order, keeping the first
 * regular file; hits go into a cache that is emptied when the folders change. Picture scales are
 * kept apart, by folder, and matched against the finished path. Both the joining and the matching
 * rely on folders being stored with a trailing slash.
 */
#include "engine/platform/FileUtils.h"

#include <cstdio>
#include <sys/stat.h>

namespace engine {
namespace {

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withSlash(std::string dir) {
    // Empty stays empty: a slash here would turn the current directory into the root.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils* shared = new FileUtils();
    return shared;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    // Scales go with the old paths, so setContentScaleOfPath has to be called after this.
    _scaledPaths.clear();
    for (const auto& p : paths)
        _searchPaths.push_back(withSlash(p));
    purgeCachedEntries();
}

void FileUtils::addSearchPath(const std::string& path) {
    _searchPaths.push_back(withSlash(path));
    purgeCachedEntries();
}

void FileUtils::setContentScaleOfPath(const std::string& dir, float pixelsPerPoint) {
    _scaledPaths.emplace_back(withSlash(dir), pixelsPerPoint);
}

float FileUtils::getContentScaleOf(const std::string& fullPath) const {
    // The longest folder that holds the file: a set's folder may lie inside another search path.
    std::size_t best = 0;
    float scale = 1.f;
    for (const auto& [dir, pixelsPerPoint] : _scaledPaths) {
        // With "res/" at 1 and "res/hd/" at 2, "res/hd/a.png" matches both and gets 2. The strict
        // comparison keeps the first of two equal folders and passes over an empty one.
        if (dir.size() > best && fullPath.compare(0, dir.size(), dir) == 0) {
            best = dir.size();
            scale = pixelsPerPoint;
        }
    }
    return scale;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
    if (filename.empty()) return std::string();
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) return cached->second;

    std::string found;
    if (filename[0] == '/') {
        if (isRegularFile(filename)) found = filename;
    } else {
        for (const auto& dir : _searchPaths) {
            std::string candidate = dir + filename;
            if (isRegularFile(candidate)) {
                found = candidate;
                break;
            }
        }
    }
    // Misses are not kept, so a file created later is found without a purge.
    if (!found.empty()) _fullPathCache.emplace(filename, found);
    return found;
}

void FileUtils::purgeCachedEntries() {
    _fullPathCache.clear();
}

bool FileUtils::isFileExist(const std::string& filename) {
    return !fullPathForFilename(filename).empty();
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& filename) {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return {};
    return readFile(path);
}

std::vector<std::uint8_t> FileUtils::readFile(const std::string& path) {
    std::vector<std::uint8_t> data;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    std::uint8_t buffer[65536];
    std::size_t n;
    // A 150000-byte file arrives as 65536, 65536 and 18928 bytes; the next read gives 0 and ends
    // the loop.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) {
    std::vector<std::uint8_t> data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::pathRelativeTo(const std::string& filename, const std::string& relativeToFile) {
    if (!filename.empty() && filename[0] == '/') return filename;
    std::size_t slash = relativeToFile.find_last_of('/');
    if (slash == std::string::npos) return filename;
    // For "a/b/c.plist" the slash is at 3, so the first 4 characters, "a/b/", are kept.
    return relativeToFile.substr(0, slash + 1) + filename;
}

void FileUtils::setWritablePath(const std::string& dir) {
    _writablePath = withSlash(dir);
}

} // namespace engine
