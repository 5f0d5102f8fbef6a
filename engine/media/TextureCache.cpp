#include "engine/media/TextureCache.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/media/TextureArchive.h"
#include "engine/media/TextureDecodeQueue.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
TextureCache* g_cache = nullptr;
std::uint32_t g_key[4] = {0, 0, 0, 0};

// The size test has to come first: for a string shorter than the suffix the unsigned subtraction
// would wrap, and compare would throw on the position.
bool endsWith(const std::string& s, const char* suffix) {
    std::string x(suffix);
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}
} // namespace

TextureCache* TextureCache::getInstance() {
    if (!g_cache) g_cache = new TextureCache();
    return g_cache;
}

// Pointers from an earlier getInstance are dead after this; the next getInstance starts with an
// empty cache.
void TextureCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

void TextureCache::setArchiveKey(std::uint32_t k0, std::uint32_t k1, std::uint32_t k2, std::uint32_t k3) {
    g_key[0] = k0;
    g_key[1] = k1;
    g_key[2] = k2;
    g_key[3] = k3;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& name) {
    return add(name, false);
}

Texture2D* TextureCache::addCoverageImage(const std::string& name) {
    return add(name, true);
}

namespace {
// Where a grey picture's coverage texture is kept: beside its plain one.
const char* const kCoverageSuffix = "#coverage";
} // namespace

Texture2D* TextureCache::add(const std::string& name, bool coverage) {
    if (name.empty()) return nullptr;
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(name);
    if (full.empty() && endsWith(name, ".png")) {
        std::string alt = name.substr(0, name.size() - 4) + kTextureArchiveExtension;
        full = fu->fullPathForFilename(alt);
    }
    if (full.empty()) {
        log::warnOnce("texture", "cannot find %s", name.c_str());
        return nullptr;
    }
    if (coverage) {
        auto it = _textures.find(full + kCoverageSuffix);
        if (it != _textures.end()) return it->second;
    }
    auto it = _textures.find(full);
    if (it != _textures.end() && !(coverage && _greyFiles.count(full))) return it->second;
    return loadFromFile(full, name, coverage);
}

namespace {

// What every decode of a file does after the pixels: the decoder's remarks once, and grey
// turned to coverage when asked.
void finishDecode(Image& image, const std::string& name, const std::string& warnings, bool coverage) {
    if (!warnings.empty()) log::warnOnce("texture", "%s: %s", name.c_str(), warnings.c_str());
    if (coverage && image.grey) greyToCoverage(image);
}

// Decodes a picture's bytes, lets them go, and finishes it; reports a failure once.
bool decodeNamed(std::vector<std::uint8_t> bytes, Image& image, const std::string& name, bool coverage) {
    std::string why, warnings;
    const bool ok = decodeImage(bytes.data(), bytes.size(), image, &why, &warnings);
    bytes = std::vector<std::uint8_t>();
    if (!ok) {
        log::warnOnce("texture", "cannot decode %s: %s", name.c_str(), why.c_str());
        return false;
    }
    finishDecode(image, name, warnings, coverage);
    return true;
}

// The decoder of a deferred texture: owns the encoded bytes until it runs, and reports a late
// failure once, in the same words as a failure at load.
std::function<bool(Image&)> pngDecoder(std::vector<std::uint8_t> png, std::string name, bool coverage) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(png));
    return [bytes, name, coverage](Image& image) {
        return decodeNamed(std::exchange(*bytes, {}), image, name, coverage);
    };
}

std::function<bool(Image&)> archiveDecoder(TextureArchiveStream stream, std::string name, bool coverage) {
    auto held = std::make_shared<TextureArchiveStream>(std::move(stream));
    return [held, name, coverage](Image& image) {
        std::string why;
        std::vector<std::uint8_t> png;
        bool opened = inflateTextureArchive(*held, png, &why);
        *held = TextureArchiveStream();
        if (!opened) {
            log::warnOnce("texture", "cannot open archive %s: %s", name.c_str(), why.c_str());
            return false;
        }
        return decodeNamed(std::move(png), image, name, coverage);
    };
}

// Decodes the picture again from its file, as the first load did, for a texture whose decoded
// copy went once a GPU backend held it. Silent about an empty file when the file is on its way.
std::function<bool(Image&)> fileReloader(std::string full, std::string name, bool coverage,
                                         const std::uint32_t* key, bool onItsWay = false) {
    std::array<std::uint32_t, 4> k{key[0], key[1], key[2], key[3]};
    return [full, name, coverage, k, onItsWay](Image& image) {
        std::vector<std::uint8_t> data = FileUtils::readFile(full);
        std::string why;
        if (data.empty()) {
            if (!onItsWay) log::warnOnce("texture", "cannot read %s again", name.c_str());
            return false;
        }
        if (isTextureArchive(data.data(), data.size())) {
            std::vector<std::uint8_t> png;
            if (!decodeTextureArchive(data.data(), data.size(), k.data(), png, &why)) {
                log::warnOnce("texture", "cannot open archive %s: %s", name.c_str(), why.c_str());
                return false;
            }
            data.swap(png);
        }
        return decodeNamed(std::move(data), image, name, coverage);
    };
}

} // namespace

void TextureCache::notePictureSize(const std::string& name, int pixelsWide, int pixelsHigh) {
    if (pixelsWide > 0 && pixelsHigh > 0) _pictureSizes[name] = {pixelsWide, pixelsHigh};
}

std::size_t TextureCache::reloadArrivedFiles() {
    std::size_t count = 0;
    // Every one, decoded or not: a GPU backend may hold the clear picture after its pixels went.
    for (const std::string& key : _arriving) {
        auto it = _textures.find(key);
        if (it != _textures.end() && it->second->decodeAgain()) ++count;
    }
    _arriving.clear();
    return count;
}

Texture2D* TextureCache::loadFromFile(const std::string& full, const std::string& name, bool coverage) {
    std::vector<std::uint8_t> data = FileUtils::getInstance()->getDataFromFile(full);
    auto noted = _pictureSizes.find(name);
    if (data.empty() && noted != _pictureSizes.end()) {
        // On its way: read when first drawn (and again by reloadArrivedFiles once it is in).
        Texture2D* t = Texture2D::newDeferred(noted->second.first, noted->second.second,
                                              fileReloader(full, name, coverage, g_key, true), true);
        t->setReloader(fileReloader(full, name, coverage, g_key, true));
        t->setContentScale(FileUtils::getInstance()->getContentScaleOf(full));
        t->setPath(full);
        _textures[full] = t;
        _arriving.insert(full);
        return t;
    }
    std::string why;
    // Whether the picture is grey is known from its header, before any pixel is decoded.
    bool grey = false;
    // Only the size is read now; the pixels are decoded when something first draws or reads
    // them. Anything the cheap checks do not accept takes the full path below, which reports it.
    Texture2D* t = nullptr;
    int w = 0, h = 0;
    if (isTextureArchive(data.data(), data.size())) {
        TextureArchiveStream stream;
        if (!openTextureArchive(data.data(), data.size(), g_key, stream, &why)) {
            log::warnOnce("texture", "cannot open archive %s: %s", name.c_str(), why.c_str());
            return nullptr;
        }
        std::vector<std::uint8_t> head;
        if (!inflateTextureArchiveHead(stream, kPngHeadBytes, head, &why)) {
            log::warnOnce("texture", "cannot open archive %s: %s", name.c_str(), why.c_str());
            return nullptr;
        }
        if (peekPngSize(head.data(), head.size(), false, w, h)) {
            grey = isGreyPng(head.data(), head.size());
            t = Texture2D::newDeferred(w, h, archiveDecoder(std::move(stream), name, coverage), true);
        } else {
            std::vector<std::uint8_t> png;
            if (!inflateTextureArchive(stream, png, &why)) {
                log::warnOnce("texture", "cannot open archive %s: %s", name.c_str(), why.c_str());
                return nullptr;
            }
            data.swap(png);
        }
    } else if (peekPngSize(data.data(), data.size(), true, w, h)) {
        grey = isGreyPng(data.data(), data.size());
        t = Texture2D::newDeferred(w, h, pngDecoder(std::move(data), name, coverage), true);
    }
    if (!t) {
        Image image;
        std::string warnings;
        if (!decodeImage(data.data(), data.size(), image, &why, &warnings)) {
            log::warnOnce("texture", "cannot decode %s: %s", name.c_str(), why.c_str());
            return nullptr;
        }
        grey = image.grey;
        finishDecode(image, name, warnings, coverage);
        t = Texture2D::newWithImage(std::move(image), true);
    }
    if (!t) return nullptr;
    t->setReloader(fileReloader(full, name, coverage, g_key));
    t->setContentScale(FileUtils::getInstance()->getContentScaleOf(full));
    if (grey) _greyFiles.insert(full);
    const std::string key = coverage && grey ? full + kCoverageSuffix : full;
    t->setPath(key);
    _textures[key] = t;
    return t;
}

// The first image under a key wins: a second call with the same key returns the existing texture
// and ignores the image passed in.
Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    Texture2D* t = Texture2D::newWithImage(image, true);
    if (!t) return nullptr;
    t->setPath(key);
    _textures[key] = t;
    return t;
}

// The exact key is tried first, which finds textures added under a caller's key; only then is the
// argument resolved as a file name. Nothing is loaded.
Texture2D* TextureCache::textureForKey(const std::string& nameOrKey) {
    auto it = _textures.find(nameOrKey);
    if (it != _textures.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(nameOrKey);
    it = _textures.find(full);
    return it == _textures.end() ? nullptr : it->second;
}

Texture2D* TextureCache::prefetchImage(const std::string& name, bool coverage) {
    Texture2D* texture = add(name, coverage);
    if (texture) prefetchTexture(texture);
    return texture;
}

void TextureCache::prefetchTexture(Texture2D* texture) {
    if (!texture) return;
    texture->lastWantedFrame = Texture2D::frameClock();
    if (std::find(_prefetched.begin(), _prefetched.end(), texture) == _prefetched.end()) {
        texture->retain();
        _prefetched.push_back(texture);
    }
    TextureDecodeQueue::getInstance()->enqueue(texture);
}

Texture2D* TextureCache::preloadImage(const std::string& name) {
    Texture2D* texture = add(name, false);
    if (!texture) return nullptr;
    auto kept = std::find_if(_preloaded.begin(), _preloaded.end(),
                             [texture](const auto& entry) { return entry.first == texture; });
    if (kept != _preloaded.end()) {
        kept->second = Texture2D::frameClock();
    } else {
        texture->retain();
        _preloaded.emplace_back(texture, Texture2D::frameClock());
    }
    return texture;
}

std::size_t TextureCache::releaseIdleTextures() {
    const std::uint64_t now = Texture2D::frameClock();
    // A preloaded texture is kept until a screen holds it (the cache and the preload are two).
    for (auto it = _preloaded.begin(); it != _preloaded.end();) {
        if (it->first->getReferenceCount() <= 2 && now - it->second <= kWantedFrames) {
            ++it;
            continue;
        }
        it->first->release();
        it = _preloaded.erase(it);
    }
    // Asked for and not yet drawn anew: a screen that draws it now may be the one before the
    // screen that asked (a stage's banner, asked for the next stage), so only a run of draws that
    // began after the asking ends the wait.
    auto waiting = [now](const Texture2D* t) {
        return t->lastWantedFrame != 0 && t->drawRunFrame <= t->lastWantedFrame &&
               now - t->lastWantedFrame <= kWantedFrames;
    };
    // A prefetched texture stays loaded for a while, and for as long as it waits to be drawn.
    for (auto it = _prefetched.begin(); it != _prefetched.end();) {
        if (waiting(*it) || now - (*it)->lastWantedFrame <= kKeepFrames) {
            ++it;
            continue;
        }
        (*it)->release();
        it = _prefetched.erase(it);
    }
    std::size_t released = 0;
    for (auto& kv : _textures) {
        Texture2D* t = kv.second;
        if (!t->canReload() || waiting(t) || now - t->lastDrawnFrame <= kIdleFrames) continue;
        const bool held = t->isDecoded() || t->backendHandle;
        if (t->isDecoded()) t->releasePixels();
        if (t->backendHandle && t->releaseBackendHandle) t->releaseBackendHandle(t);
        released += held ? 1 : 0;
    }
    return released;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // Autoreleased holders are not users: only the cache's own reference left.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // erase invalidates the iterator and returns the next one, so the release comes before
            // it and the increment belongs to the other branch only.
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (Texture2D* texture : _prefetched)
        texture->release();
    _prefetched.clear();
    for (auto& entry : _preloaded)
        entry.first->release();
    _preloaded.clear();
    for (auto& kv : _textures)
        kv.second->release();
    _textures.clear();
    _greyFiles.clear();
}

void TextureCache::removeTexture(Texture2D* texture) {
    auto prefetched = std::find(_prefetched.begin(), _prefetched.end(), texture);
    if (prefetched != _prefetched.end()) {
        _prefetched.erase(prefetched);
        texture->release();
    }
    auto preloaded = std::find_if(_preloaded.begin(), _preloaded.end(),
                                  [texture](const auto& entry) { return entry.first == texture; });
    if (preloaded != _preloaded.end()) {
        _preloaded.erase(preloaded);
        texture->release();
    }
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            _textures.erase(it);
            return;
        }
    }
}

} // namespace engine
