#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/Texture2D.h"

namespace engine {

// Loaded textures keyed by full path. Main loop only.
class TextureCache {
public:
    static TextureCache* getInstance();
    // Drops the instance and its textures (tests).
    static void destroyInstance();

    // The key for texture archives (".sst"), given once at start from the build setting.
    static void setArchiveKey(std::uint32_t k0, std::uint32_t k1, std::uint32_t k2, std::uint32_t k3);

    // The texture of an image file (PNG, or a ".sst" archive; a missing ".png" falls back to
    // the ".sst" of the same name). Loads it on first use. Null, reported once on stderr, when
    // the file is missing or cannot be decoded. The cache holds a reference.
    Texture2D* addImage(const std::string& name);
    // Like addImage for a bitmap-font page: a picture stored as one grey channel is coverage,
    // white with the grey value as alpha (cached apart from the plain picture); any other picture
    // is the very texture addImage answers.
    Texture2D* addCoverageImage(const std::string& name);
    // Adds an already decoded image under a key of the caller's choice (embedded textures).
    Texture2D* addImage(const Image& image, const std::string& key);
    // The cached texture for a name or key, or null.
    Texture2D* textureForKey(const std::string& nameOrKey);

    // Loads a texture as addImage (or addCoverageImage) does and decodes its pixels ahead, on the
    // decode queue's workers, for a screen about to open. The cache keeps it, even unused
    // (removeUnusedTextures leaves it; removeTexture and removeAllTextures do not), for
    // kKeepFrames, and longer while it waits to be drawn (see releaseIdleTextures). Null as
    // addImage answers null.
    Texture2D* prefetchImage(const std::string& name, bool coverage = false);
    // The same for a texture already loaded (a sheet's page).
    void prefetchTexture(Texture2D* texture);
    // Loads a texture as addImage does (the file is read now; the pixels stay encoded) for a screen
    // to be built later, so that building it reads no file. Kept until something else holds it, or
    // for kWantedFrames. Null as addImage answers null.
    Texture2D* preloadImage(const std::string& name);
    // Textures kept because they were prefetched and not drawn yet.
    std::size_t getPrefetchedCount() const { return _prefetched.size(); }

    // Frames a texture may go undrawn before its copies are let go; frames one asked for ahead
    // waits for the screen that asked (until a run of draws begins after the asking); frames it is
    // kept loaded after the asking in any case (a screen about to be built makes its nodes anew).
    static constexpr std::uint64_t kIdleFrames = 60;
    static constexpr std::uint64_t kWantedFrames = 7200;
    static constexpr std::uint64_t kKeepFrames = 600;
    // Once a frame: a texture that can be decoded again from its file, was not drawn in the last
    // kIdleFrames and does not wait to be drawn lets its decoded pixels and its backend's copy go;
    // it stays loaded and comes back (decoded, uploaded) when next drawn or asked for. Answers how
    // many went.
    std::size_t releaseIdleTextures();

    // The size of a picture whose file may still be on its way (a page a sheet names, or any picture
    // a browser page fetches after the first screens), by the name addImage is given: an empty file
    // of that name then makes a texture of that size, drawn clear until the file is in, instead of a
    // failure.
    void notePictureSize(const std::string& name, int pixelsWide, int pixelsHigh);
    // Once such files are in: the textures made from them before they were are decoded from them
    // anew where next drawn, and uploaded again by a backend that holds them. Answers how many.
    std::size_t reloadArrivedFiles();

    // Drops the textures that only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    void removeTexture(Texture2D* texture);
    std::size_t getTextureCount() const { return _textures.size(); }

    ~TextureCache();

private:
    TextureCache() = default;
    Texture2D* add(const std::string& name, bool coverage);
    Texture2D* loadFromFile(const std::string& fullPath, const std::string& name, bool coverage);

    std::map<std::string, Texture2D*> _textures;
    // Full paths of the grey pictures loaded so far: their plain texture is not their coverage.
    std::set<std::string> _greyFiles;
    // Sizes told by notePictureSize, and the keys of textures made from a file still on its way.
    std::map<std::string, std::pair<int, int>> _pictureSizes;
    std::set<std::string> _arriving;
    // Prefetched, each with a reference of its own that keeps it.
    std::vector<Texture2D*> _prefetched;
    // Preloaded, each with a reference of its own, and the frame it was asked for in.
    std::vector<std::pair<Texture2D*, std::uint64_t>> _preloaded;
};

} // namespace engine
