/*
 * Loads sprite sheets and hands out their frames by name. A sheet's list is parsed into a
 * SheetDescription, its texture is fetched from TextureCache, and each frame that fits the texture
 * is scaled to points and stored. Three maps work together: _frames holds a reference to each
 * frame by name, _aliases leads from another name to a frame's name, and _sheets records the names
 * each full path brought in, which marks it as loaded and drives its removal. The prefetch and
 * preload calls read a list only to find its texture and register no frames.
 */
#include "engine/media/SpriteFrameCache.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/media/Plist.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

SpriteFrameCache* g_frames = nullptr;

// Keeps a hostile list from yielding negative or absurd rectangles.
bool usableRect(const Rect& r) {
    // The finite test turns away NaN and infinity. Zero passes here for an origin, while the sizes
    // are also tested for being above zero below.
    auto ok = [](float v) { return std::isfinite(v) && v >= 0.f && v <= 65536.f; };
    return ok(r.origin.x) && ok(r.origin.y) && ok(r.size.width) && ok(r.size.height) && r.size.width > 0 &&
           r.size.height > 0;
}

// Offsets may be negative, so only finiteness is asked of them.
bool finitePoint(const Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Fills f from one dictionary, whose keys depend on the sheet's format. Missing keys read as 0, so
// a frame without a size fails usableRect and is refused here without failing the sheet.
bool readFrame(const std::string& name, const PlistValue& d, int format, SheetFrame& f) {
    f.name = name;
    if (format == 0) {
        f.rect = Rect(d["x"].asFloat(), d["y"].asFloat(), d["width"].asFloat(), d["height"].asFloat());
        f.offset = Point(d["offsetX"].asFloat(), d["offsetY"].asFloat());
        // A negative size is taken by its magnitude: -32 becomes 32.
        f.originalSize =
            Size(std::fabs(d["originalWidth"].asFloat()), std::fabs(d["originalHeight"].asFloat()));
    } else if (format == 1 || format == 2) {
        f.rect = d["frame"].asRect();
        f.offset = d["offset"].asPoint();
        f.originalSize = d["sourceSize"].asSize();
        // Format 1 ignores a "rotated" key even when the list has one.
        f.rotated = format == 2 && d["rotated"].asBool();
    } else {
        Rect tr = d["textureRect"].asRect();
        Size sz = d["spriteSize"].asSize();
        // spriteSize, when its width is positive, replaces the size inside textureRect; the origin
        // comes from textureRect either way.
        f.rect = Rect(tr.origin, sz.width > 0 ? sz : tr.size);
        f.offset = d["spriteOffset"].asPoint();
        f.originalSize = d["spriteSourceSize"].asSize();
        f.rotated = d["textureRotated"].asBool();
        for (const PlistValue& a : d["aliases"].array()) {
            if (!a.asString().empty()) f.aliases.push_back(a.asString());
        }
    }
    if (!usableRect(f.rect) || !finitePoint(f.offset)) return false;
    // Negated so that NaN fails as well. Without a usable untrimmed size the frame counts as
    // untrimmed and takes its rectangle's size.
    if (!(f.originalSize.width > 0 && f.originalSize.height > 0 && f.originalSize.width <= 65536.f &&
          f.originalSize.height <= 65536.f)) {
        f.originalSize = f.rect.size;
    }
    return true;
}

// Reads and parses the sheet at its full path; false (reported once) when it cannot.
bool readSheet(const std::string& full, const std::string& plist, SheetDescription& sheet) {
    std::vector<std::uint8_t> data = FileUtils::getInstance()->getDataFromFile(full);
    std::string why, remark;
    if (!parseSpriteSheet(data.data(), data.size(), sheet, &why, &remark)) {
        log::warnOnce("sprites", "cannot read %s: %s", plist.c_str(), why.c_str());
        return false;
    }
    if (!remark.empty()) log::warnOnce("sprites", "%s: %s", plist.c_str(), remark.c_str());
    return true;
}

// The texture a sheet names (relative to the list), else the list's name with ".png". The cache is
// told the page's size, for a page whose file is still on its way.
std::string sheetTextureName(const SheetDescription& sheet, const std::string& plist) {
    std::string name;
    if (!sheet.textureFileName.empty()) {
        name = FileUtils::pathRelativeTo(sheet.textureFileName, plist);
    } else {
        std::string base = plist;
        std::size_t dot = base.rfind('.');
        // The dot must belong to the file's name, not to a folder: "ui/menu.plist" gives
        // "ui/menu.png", while "v1.2/menu" has a slash after its dot and gives "v1.2/menu.png".
        if (dot != std::string::npos && base.find('/', dot) == std::string::npos) base.erase(dot);
        name = base + ".png";
    }
    TextureCache::getInstance()->notePictureSize(name, int(sheet.pageSize.width), int(sheet.pageSize.height));
    return name;
}

} // namespace

// Needs no texture and touches no cache. Frames that readFrame refuses are left out silently, so a
// true answer can come with fewer frames than the list has, or none.
bool parseSpriteSheet(const std::uint8_t* data, std::size_t size, SheetDescription& out, std::string* error,
                      std::string* remark) {
    out = SheetDescription();
    PlistValue root;
    if (!parsePlist(data, size, root, error, remark)) return false;
    const PlistValue& meta = root["metadata"];
    // A list without metadata or without a format is read as format 0.
    out.format = meta["format"].asInt(0);
    if (out.format < 0 || out.format > 3) {
        if (error) *error = "unknown sheet format " + std::to_string(out.format);
        return false;
    }
    out.textureFileName = meta["textureFileName"].asString();
    if (out.textureFileName.empty()) out.textureFileName = meta["realTextureFileName"].asString();
    out.pageSize = meta["size"].asSize();
    for (const auto& kv : root["frames"].dict()) {
        if (!kv.second.isDict()) continue;
        SheetFrame f;
        if (readFrame(kv.first, kv.second, out.format, f)) out.frames.push_back(std::move(f));
    }
    return true;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_frames) g_frames = new SpriteFrameCache();
    return g_frames;
}

// The destructor releases the frames held; the next getInstance starts with an empty cache.
void SpriteFrameCache::destroyInstance() {
    delete g_frames;
    g_frames = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    addSpriteFramesWithFile(plist, nullptr);
}

// With a texture given, the one the sheet names is not looked up. Failures before the sheet is
// recorded leave no entry, so a later call tries again.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(plist);
    if (full.empty()) {
        log::warnOnce("sprites", "cannot find %s", plist.c_str());
        return;
    }
    // A loaded sheet is left as it is, even when this call brings another texture.
    if (_sheets.count(full)) return;
    SheetDescription sheet;
    if (!readSheet(full, plist, sheet)) return;
    if (!texture) {
        texture = TextureCache::getInstance()->addImage(sheetTextureName(sheet, plist));
        if (!texture) {
            log::warnOnce("sprites", "no texture for %s", plist.c_str());
            return;
        }
    }
    // From here the sheet counts as loaded, even if every frame is skipped below. The reference
    // stays valid because addSpriteFrame does not touch _sheets.
    std::vector<std::string>& names = _sheets[full];
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    // The list counts the page's pixels; frames answer design points.
    const float k = 1.f / texture->getContentScale();
    for (const SheetFrame& f : sheet.frames) {
        // The stored footprint must lie inside the texture.
        float fw = f.rotated ? f.rect.size.height : f.rect.size.width;
        // A rotated frame swaps its sides in the texture: 30 wide and 50 high upright takes 50 by
        // 30 there.
        float fh = f.rotated ? f.rect.size.width : f.rect.size.height;
        // Half a pixel of slack allows for rounding. In a texture 1024 wide, a frame at 1000 may
        // be 24 wide; 25 would reach 1025 and is skipped. The test is in pixels, so it comes
        // before the scaling.
        if (f.rect.origin.x + fw > tw + 0.5f || f.rect.origin.y + fh > th + 0.5f) {
            log::warnOnce("sprites", "frame %s of %s lies outside its texture", f.name.c_str(),
                          plist.c_str());
            continue;
        }
        // With a content scale of 2, k is 0.5 and a pixel rectangle at (64, 0) sized 32 by 48
        // becomes (32, 0) sized 16 by 24. Offset and untrimmed size scale alike.
        SpriteFrame* frame =
            k == 1.f ? SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.originalSize)
                     : SpriteFrame::create(texture,
                                           Rect(f.rect.origin.x * k, f.rect.origin.y * k,
                                                f.rect.size.width * k, f.rect.size.height * k),
                                           f.rotated, Point(f.offset.x * k, f.offset.y * k),
                                           Size(f.originalSize.width * k, f.originalSize.height * k));
        // create answers an autoreleased frame; the reference taken here keeps it alive.
        addSpriteFrame(frame, f.name);
        names.push_back(f.name);
        for (const std::string& alias : f.aliases)
            _aliases[alias] = f.name;
    }
}

// For a sheet not yet loaded, the parsed list is dropped once the texture is known, so
// addSpriteFramesWithFile still has to be called and reads it again.
void SpriteFrameCache::prefetchSheetTexture(const std::string& plist) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(plist);
    if (full.empty()) {
        log::warnOnce("sprites", "cannot find %s", plist.c_str());
        return;
    }
    auto loaded = _sheets.find(full);
    if (loaded != _sheets.end()) {
        // Its frames hold the texture already: only the decode is wanted.
        for (const std::string& name : loaded->second) {
            // Frames can be removed one by one, so the first name still found serves.
            if (SpriteFrame* frame = findSpriteFrame(name)) {
                TextureCache::getInstance()->prefetchTexture(frame->getTexture());
                return;
            }
        }
        return;
    }
    SheetDescription sheet;
    if (readSheet(full, plist, sheet))
        TextureCache::getInstance()->prefetchImage(sheetTextureName(sheet, plist));
}

void SpriteFrameCache::preloadSheetTexture(const std::string& plist) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    if (full.empty()) {
        log::warnOnce("sprites", "cannot find %s", plist.c_str());
        return;
    }
    // A loaded sheet needs nothing here, unlike in prefetchSheetTexture, which still asks for the
    // decode.
    if (_sheets.count(full)) return;
    SheetDescription sheet;
    if (readSheet(full, plist, sheet))
        TextureCache::getInstance()->preloadImage(sheetTextureName(sheet, plist));
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old frame is released: if both are the same object, releasing first
    // could destroy it.
    frame->retain();
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames[name] = frame;
    }
}

// A frame's own name wins over an equal alias. An alias is followed one step, to a frame and not
// to another alias. Unlike getSpriteFrameByName, a miss is not reported.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = _frames.find(name);
    if (it != _frames.end()) return it->second;
    auto a = _aliases.find(name);
    if (a != _aliases.end()) {
        it = _frames.find(a->second);
        if (it != _frames.end()) return it->second;
    }
    return nullptr;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) log::warnOnce("sprites", "no sprite frame named %s", name.c_str());
    return f;
}

// Takes a frame's own name; an alias finds nothing here and removes nothing.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    it->second->release();
    _frames.erase(it);
    // Drops the aliases leading to this name, so they cannot pick up a later frame stored under
    // it. erase answers the next position, which keeps the loop valid.
    for (auto a = _aliases.begin(); a != _aliases.end();) {
        a = a->second == name ? _aliases.erase(a) : std::next(a);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    // A file that cannot be found gives an empty path, which is never a key in _sheets, so the
    // call does nothing.
    auto it = _sheets.find(full);
    if (it == _sheets.end()) return;
    // Names already removed singly are passed over. The list can be walked during removal because
    // removeSpriteFrameByName leaves _sheets alone.
    for (const std::string& name : it->second)
        removeSpriteFrameByName(name);
    _sheets.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& kv : _frames)
        kv.second->release();
    _frames.clear();
    _aliases.clear();
    // Forgetting the sheets too lets addSpriteFramesWithFile load them again.
    _sheets.clear();
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return _sheets.count(full) != 0;
}

} // namespace engine
