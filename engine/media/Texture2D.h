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

// A texture: RGBA8 pixels kept on the CPU (the software backend samples them; the window
// backend uploads them on first use and again after each update).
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

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // Size in points (one point per pixel).
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    // Bilinear (true, default) or nearest sampling.
    void setAntiAlias(bool on) { _antiAlias = on; }
    bool isAntiAlias() const { return _antiAlias; }

    // RGBA8, top row first; valid while the texture lives and until the next update. Decodes a
    // deferred texture on first use; safe to call from several threads at once.
    const std::vector<std::uint8_t>& getPixels() const {
        if (!_decoded.load(std::memory_order_acquire)) decodeNow();
        return _pixels;
    }
    // False while a deferred texture still holds its encoded bytes.
    bool isDecoded() const { return _decoded.load(std::memory_order_acquire); }
    // Replaces the pixels (labels and render textures re-render); bumps the version.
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

private:
    Texture2D() = default;
    void decodeNow() const;

    int _width = 0;
    int _height = 0;
    bool _premultiplied = false;
    bool _antiAlias = true;
    unsigned _version = 1;
    // Decoding fills these once, from whichever thread reads the pixels first.
    mutable std::vector<std::uint8_t> _pixels;
    mutable std::function<bool(Image&)> _decode;
    mutable std::once_flag _decodeOnce;
    mutable std::atomic<bool> _decoded{true};
    std::string _path;
};

} // namespace engine
