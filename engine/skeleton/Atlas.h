#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

// One image page of a skeleton atlas. The texture is loaded by whoever draws it and is
// not owned here.
struct AtlasPage {
    std::string name; // image file name, relative to the atlas file
    std::string path; // image file name joined with the atlas folder
    int width = 0;    // pixels; 0 when the page did not say
    int height = 0;
    bool pma = false; // colours premultiplied by alpha
    Texture2D* texture = nullptr;
};

// One packed image. Pixel rectangle origin top-left, y down.
struct AtlasRegion {
    std::string name;
    int page = 0;     // index into Atlas::getPages()
    int x = 0, y = 0; // top-left of the stored footprint
    int width = 0;    // trimmed upright size
    int height = 0;
    int offsetX = 0;       // from the left of the original image
    int offsetY = 0;       // from the bottom of the original image (y up)
    int originalWidth = 0; // untrimmed size
    int originalHeight = 0;
    int degrees = 0; // stored turned counter-clockwise: 0, 90, 180 or 270
    int index = -1;
    // Texture coordinates of the stored footprint (0..1, v down); zero when the page has no size.
    float u = 0.f, v = 0.f, u2 = 0.f, v2 = 0.f;
};

// A parsed .atlas file (old and new region syntax). Bad lines are reported once and skipped.
class Atlas : public Ref {
public:
    // Parses atlas text; dir is the folder the page images are relative to ("" for none).
    // Answers an autoreleased atlas (possibly empty), never null. logName names the file in warnings.
    static Atlas* createWithText(const std::string& text, const std::string& dir, const std::string& logName);
    // Reads the file through FileUtils; null (reported) when it cannot be read.
    static Atlas* createWithFile(const std::string& file);

    const std::vector<AtlasPage>& getPages() const { return _pages; }
    std::vector<AtlasPage>& getPages() { return _pages; }
    const std::vector<AtlasRegion>& getRegions() const { return _regions; }
    // The first region with that name, or null. Valid while the atlas lives.
    const AtlasRegion* findRegion(const std::string& name) const;

private:
    Atlas() = default;
    std::vector<AtlasPage> _pages;
    std::vector<AtlasRegion> _regions;
    std::unordered_map<std::string, std::size_t> _index; // first region of each name
};

} // namespace engine
