#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/media/SpriteFrame.h"

namespace engine {

// One frame as a sheet describes it, before its texture is loaded.
struct SheetFrame {
    std::string name;
    Rect rect; // texture pixels, top-left origin, upright size
    bool rotated = false;
    Point offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// What a sprite-sheet property list holds.
struct SheetDescription {
    int format = 0;
    std::string textureFileName; // as written in the list; empty when absent
    Size pageSize;               // the page's pixels as the list says; zero when absent
    std::vector<SheetFrame> frames;
};

// Parses a sprite-sheet property list (formats 0 to 3) from memory. Frames with an unusable
// rectangle are skipped. Answers false on a malformed list or an unknown format. *remark, when
// given, says what parsePlist left unread.
bool parseSpriteSheet(const std::uint8_t* data, std::size_t size, SheetDescription& out,
                      std::string* error = nullptr, std::string* remark = nullptr);

// Sprite frames by name, loaded from sheets. Main loop only.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads the frames of a sheet and its texture (textureFileName relative to the list, else
    // the list's name with ".png"). A sheet already loaded is not read again. Bad files are
    // reported once on stderr and add nothing.
    void addSpriteFramesWithFile(const std::string& plist);
    // The same, with the texture given.
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Decodes the sheet's texture ahead, for a screen about to draw its frames (see
    // TextureCache::prefetchImage); the frames themselves are not added. Bad files are reported
    // once on stderr.
    void prefetchSheetTexture(const std::string& plist);
    // Loads the sheet's texture without decoding it (TextureCache::preloadImage), so that loading
    // the sheet later reads no picture file. Bad files are reported once on stderr.
    void preloadSheetTexture(const std::string& plist);
    // Adds or replaces one frame under a name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // The frame of a name or alias, or null (reported once on stderr). Valid while cached;
    // retain it to keep it longer.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // Like getSpriteFrameByName but silent when missing.
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    // Removes the frames a sheet added (and their aliases); the sheet may be loaded again.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    // Removes every frame and forgets every loaded sheet.
    void removeSpriteFrames();
    bool isSheetLoaded(const std::string& plist) const;
    std::size_t getFrameCount() const { return _frames.size(); }

    ~SpriteFrameCache();

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame*> _frames;
    std::map<std::string, std::string> _aliases;
    // Sheet full path -> the names it added.
    std::map<std::string, std::vector<std::string>> _sheets;
};

} // namespace engine
