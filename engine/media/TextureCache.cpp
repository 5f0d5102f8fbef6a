/*
 * Turns image names into shared textures, kept in one map from resolved path to texture, where the
 * map owns one reference to each entry. A name is resolved through FileUtils and looked up, and a
 * miss goes to loadFromFile. That prefers a deferred texture: it reads just the size and hands the
 * encoded data to a decoder closure that runs later. Images decoded elsewhere join the same map
 * under the caller's key. The archive key is shared state read when an archive is opened, so
 * setArchiveKey has to run before the first archive is loaded.
 */
#include "engine/media/TextureCache.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/media/TextureArchive.h"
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
    if (name.empty()) return nullptr;
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(name);
    // The archive is tried only when the loose file is missing, so a ".png" on disk wins. For
    // "ui/a.png" the last 4 characters go, leaving "ui/a" before the archive extension is added.
    if (full.empty() && endsWith(name, ".png")) {
        std::string alt = name.substr(0, name.size() - 4) + kTextureArchiveExtension;
        full = fu->fullPathForFilename(alt);
    }
    if (full.empty()) {
        log::warnOnce("texture", "cannot find %s", name.c_str());
        return nullptr;
    }
    // Looking up the resolved path, not the name, lets different names for one file share a
    // texture.
    auto it = _textures.find(full);
    if (it != _textures.end()) return it->second;
    return loadFromFile(full, name);
}

namespace {

// The decoder of a deferred texture: owns the encoded bytes until it runs, and reports a late
// failure once, in the same words as a failure at load.
std::function<bool(Image&)> pngDecoder(std::vector<std::uint8_t> png, std::string name) {
    // std::function needs a copyable target, so the bytes sit behind a shared pointer; copies of
    // the decoder share one buffer. The first run empties it, so a decoder is good for one run.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(png));
    return [bytes, name](Image& image) {
        std::string why;
        bool ok = decodeImage(bytes->data(), bytes->size(), image, &why);
        // clear alone keeps the capacity; shrink_to_fit asks for the memory itself to be given
        // back.
        bytes->clear();
        bytes->shrink_to_fit();
        if (!ok) log::warnOnce("texture", "cannot decode %s: %s", name.c_str(), why.c_str());
        return ok;
    };
}

std::function<bool(Image&)> archiveDecoder(TextureArchiveStream stream, std::string name) {
    auto held = std::make_shared<TextureArchiveStream>(std::move(stream));
    return [held, name](Image& image) {
        std::string why;
        std::vector<std::uint8_t> png;
        // The stream is dropped before the result is tested, so it is let go on failure too and is
        // not held while the image is decoded.
        bool opened = inflateTextureArchive(*held, png, &why);
        *held = TextureArchiveStream();
        if (!opened) {
            log::warnOnce("texture", "cannot open archive %s: %s", name.c_str(), why.c_str());
            return false;
        }
        if (!decodeImage(png.data(), png.size(), image, &why)) {
            log::warnOnce("texture", "cannot decode %s: %s", name.c_str(), why.c_str());
            return false;
        }
        return true;
    };
}

} // namespace

// Ends in one of two ways: a deferred texture when the PNG size can be read cheaply, or an image
// decoded on the spot. Failures return before the map is touched, so a failed name is tried again
// on the next request.
Texture2D* TextureCache::loadFromFile(const std::string& full, const std::string& name) {
    std::vector<std::uint8_t> data = FileUtils::getInstance()->getDataFromFile(full);
    std::string why;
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
            t = Texture2D::newDeferred(w, h, archiveDecoder(std::move(stream), name), true);
        } else {
            std::vector<std::uint8_t> png;
            if (!inflateTextureArchive(stream, png, &why)) {
                log::warnOnce("texture", "cannot open archive %s: %s", name.c_str(), why.c_str());
                return nullptr;
            }
            // From here data holds the unpacked image, so the decode below serves archives and
            // plain files alike.
            data.swap(png);
        }
    } else if (peekPngSize(data.data(), data.size(), true, w, h)) {
        t = Texture2D::newDeferred(w, h, pngDecoder(std::move(data), name), true);
    }
    if (!t) {
        Image image;
        if (!decodeImage(data.data(), data.size(), image, &why)) {
            log::warnOnce("texture", "cannot decode %s: %s", name.c_str(), why.c_str());
            return nullptr;
        }
        t = Texture2D::newWithImage(std::move(image), true);
    }
    if (!t) return nullptr;
    t->setPath(full);
    // There is no retain here: the reference that came with the new texture becomes the cache's
    // own, and the remove methods release it.
    _textures[full] = t;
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
    for (auto& kv : _textures)
        kv.second->release();
    _textures.clear();
}

// The map is ordered by path, so finding a pointer takes a linear scan. Only the cache's reference
// is given up; other holders keep the texture alive, and a texture that is not cached is left
// alone.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            _textures.erase(it);
            return;
        }
    }
}

} // namespace engine
