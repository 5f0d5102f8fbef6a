#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

// One loaded sprite sheet and how many users hold it.
struct WyResourceItem {
    int count = 1;
    std::string name;
};

// Process-wide use counter of sprite sheets: the first use loads the sheet's frames into
// the sprite-frame cache, the last release removes them. Created on first use, never destroyed.
class WyResource : public engine::Ref {
public:
    // The shared instance (created and initialised on first call).
    static WyResource* getInstance();
    // Ends the instance and its counts (the sprite-frame cache keeps its frames); the next call makes a new
    // one. For tests that run many cases in one process.
    static void destroyInstance();

    bool init();
    // Records the writable directory as the cache directory and creates it when missing.
    void _initCacheDir();

    // One more user of the sheet (a property-list file such as "TP/commonUI.plist").
    void useResource(const char* sheet);
    // One user less; the frames go when the count reaches 0. Unknown names are ignored.
    void unuseResource(const char* sheet);
    // Forgets every entry without touching the sprite-frame cache.
    void clearResources();

    // The use count of a sheet, 0 when it has no entry.
    int getUseCount(const char* sheet) const;
    const std::string& getCacheDir() const { return _cacheDir; }

    ~WyResource() override;

private:
    WyResource() = default;

    static WyResource* _shared;
    std::string _cacheDir;
    std::map<std::string, WyResourceItem*> _resources;
};
