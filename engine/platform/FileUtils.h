#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// Asset look-up and whole-file reads. Names are relative to the search paths, tried in
// order; an absolute path is used as it is. Not thread-safe: main loop only.
class FileUtils {
public:
    static FileUtils* getInstance();

    // Replaces the search paths; every one holds pictures at one pixel per design point.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    // The pixels per design point of the pictures under a folder (a search path of an asset set
    // made at another resolution), until the search paths are set again.
    void setContentScaleOfPath(const std::string& dir, float pixelsPerPoint);
    // The pixels per design point of a picture found at fullPath: its folder's, else 1.
    float getContentScaleOf(const std::string& fullPath) const;

    // The full path of an existing file, or empty. Answers are cached until purged.
    std::string fullPathForFilename(const std::string& filename);
    void purgeCachedEntries();
    bool isFileExist(const std::string& filename);

    // Whole file in binary; empty when missing or unreadable.
    std::vector<std::uint8_t> getDataFromFile(const std::string& filename);
    // The same for a path already found (no search, no cache): safe from any thread.
    static std::vector<std::uint8_t> readFile(const std::string& fullPath);
    std::string getStringFromFile(const std::string& filename);

    // A name relative to the folder of another file ("TP/x.plist" + "x.png" -> "TP/x.png").
    static std::string pathRelativeTo(const std::string& filename, const std::string& relativeToFile);

    // The writable directory, with a trailing slash. Set by the host before start.
    const std::string& getWritablePath() const { return _writablePath; }
    void setWritablePath(const std::string& dir);

private:
    std::vector<std::string> _searchPaths;
    std::vector<std::pair<std::string, float>> _scaledPaths;
    std::unordered_map<std::string, std::string> _fullPathCache;
    std::string _writablePath;
};

} // namespace engine
