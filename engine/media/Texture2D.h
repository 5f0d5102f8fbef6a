#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/media/Image.h"

namespace engine {

// A texture: RGBA8 pixels kept on the CPU (the software backend samples them; a GPU backend
// uploads them on first use and again after each update). A texture that can decode its picture
// again from its file (canReload) lets a GPU backend drop the decoded copy once uploaded
// (releasePixels): what reads the pixels afterwards decodes them again.
class Texture2D : public Ref {
public:
    // A texture from decoded pixels; premultiplies them when asked. Autoreleased, or null
    // for an empty image.
    static Texture2D* createWithImage(const Image& image, bool premultiply = true);
    // A texture from raw RGBA8 pixels, top row first, taken as they are.
    static Texture2D* createWithPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                       bool premultiplied);
    // The same as the two above but answering a reference the caller owns (not autoreleased).
    static Texture2D* newWithImage(const Image& image, bool premultiply = true);
    // The same, taking the image's pixels instead of copying them (the image is left empty).
    static Texture2D* newWithImage(Image&& image, bool premultiply = true);
    static Texture2D* newWithPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                    bool premultiplied);
    // A texture of a known size whose pixels come from decode() on the first call that reads
    // them (once, whichever thread asks first; premultiplied when asked). decode owns whatever
    // encoded bytes it needs and is dropped once it has run. When it fails, or answers a picture
    // of another size, the texture stays fully transparent at its size. Null for a bad size or
    // no decoder; the caller owns the reference.
    static Texture2D* newDeferred(int width, int height, std::function<bool(Image&)> decode,
                                  bool premultiply = true);
    ~Texture2D() override;

    // How to decode the picture again (reading its file anew), for whenever the pixels are asked
    // for after releasePixels. It runs on whichever thread reads the pixels; the same rules as
    // newDeferred's decoder apply.
    void setReloader(std::function<bool(Image&)> reload);
    bool canReload() const { return static_cast<bool>(_reload); }
    // Drops the decoded pixels of a texture that can reload them (a GPU backend holds its copy);
    // the next getPixels decodes them again. Main loop only, while no other thread reads them.
    // False, keeping them, for a texture that cannot reload.
    bool releasePixels();
    // Drops the decoded pixels and bumps the version of a texture that can reload them, so that the
    // file, which has changed, is decoded anew when next read and a backend uploads it again. False
    // for a texture that cannot reload. Main loop only, while no other thread reads the pixels.
    bool decodeAgain();

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // Pixels per point: 1 for the full asset set, less for a set made at a lower resolution.
    float getContentScale() const { return _scale; }
    void setContentScale(float pixelsPerPoint) { _scale = pixelsPerPoint > 0.f ? pixelsPerPoint : 1.f; }
    // Size in points.
    Size getContentSize() const { return Size(float(_width) / _scale, float(_height) / _scale); }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    // Bilinear (true, default) or nearest sampling.
    void setAntiAlias(bool on) { _antiAlias = on; }
    bool isAntiAlias() const { return _antiAlias; }

    // RGBA8, top row first; valid while the texture lives and until the next update or release.
    // Decodes a deferred or released texture first; safe to call from several threads at once.
    const std::vector<std::uint8_t>& getPixels() const {
        if (!_decoded.load(std::memory_order_acquire)) decodeNow();
        return _pixels;
    }
    // False while the pixels are not in memory (still encoded, or released).
    bool isDecoded() const { return _decoded.load(std::memory_order_acquire); }
    // Replaces the pixels (labels and render textures re-render); bumps the version. The texture
    // no longer reloads from a file.
    void updatePixels(int width, int height, std::vector<std::uint8_t> rgba, bool premultiplied);
    // Grows on every pixel change, so a backend knows to upload again.
    unsigned getVersion() const { return _version; }

    // The full path the cache knows it by (empty when not cached).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

    // A backend's upload of this texture; the backend's release function runs when the texture
    // goes (a backend that goes first clears both).
    void* backendHandle = nullptr;
    unsigned backendVersion = 0;
    void (*releaseBackendHandle)(Texture2D* texture) = nullptr;
    // Whether a GPU backend holds the whole current version (set and cleared by that backend), so
    // that decoding it ahead would only bring back a copy nobody needs.
    std::atomic<bool> backendHoldsAll{false};

    // The frame (of frameClock) in which a renderer last drew this texture, the first frame of
    // that run of frames drawing it, and the frame in which a screen last asked for it ahead
    // (TextureCache::prefetchImage); 0 for never. Main loop only.
    std::uint64_t lastDrawnFrame = 0;
    std::uint64_t drawRunFrame = 0;
    std::uint64_t lastWantedFrame = 0;
    // Stamps a draw in the current frame.
    void markDrawn() {
        const std::uint64_t now = frameClock();
        if (lastDrawnFrame + 1 < now) drawRunFrame = now;
        lastDrawnFrame = now;
    }
    // The frames drawn so far, from 1; the director advances it once a frame.
    static std::uint64_t frameClock() { return _frameClock; }
    static void advanceFrameClock() { ++_frameClock; }

private:
    // From 1: a stamp of 0 is never. Main loop only.
    inline static std::uint64_t _frameClock = 1;

    Texture2D() = default;
    void decodeNow() const;
    // Takes new pixels (or none) and keeps the memory count.
    void replacePixels(std::vector<std::uint8_t>&& pixels) const;

    int _width = 0;
    int _height = 0;
    float _scale = 1.f;
    bool _premultiplied = false;
    bool _antiAlias = true;
    unsigned _version = 1;
    // Decoding fills these, from whichever thread reads the pixels first (under the mutex).
    mutable std::vector<std::uint8_t> _pixels;
    // The first decode, owning the encoded bytes; then the reload from the file, if any.
    mutable std::function<bool(Image&)> _decode;
    std::function<bool(Image&)> _reload;
    mutable std::mutex _decodeMutex;
    mutable std::atomic<bool> _decoded{true};
    std::string _path;
};

} // namespace engine
