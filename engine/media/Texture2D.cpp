/*
 * Builds textures, decodes their pixels when first read, and later drops or replaces them, keeping
 * the byte total in TextureMemory in step. A deferred texture starts with _decoded false, which
 * sends getPixels into decodeNow; that runs _decode or, once it is gone, _reload. releasePixels
 * and decodeAgain clear _decoded again, so the next read repeats the decoding. After construction,
 * _decodeMutex guards each change to the pixels, the two decoders and _decoded.
 */
#include "engine/media/Texture2D.h"

#include "engine/media/TextureMemory.h"

namespace engine {

Texture2D* Texture2D::createWithImage(const Image& image, bool premultiply) {
    Texture2D* t = newWithImage(image, premultiply);
    if (t) t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                       bool premultiplied) {
    Texture2D* t = newWithPixels(width, height, std::move(rgba), premultiplied);
    if (t) t->autorelease();
    return t;
}

namespace {

// Sheets are mostly opaque or clear pixels, which (c * a + 127) / 255 leaves as c or makes 0:
// those skip the arithmetic.
void premultiplyPixels(std::vector<std::uint8_t>& px) {
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        if (a == 255) continue;
        if (a == 0) {
            px[i] = px[i + 1] = px[i + 2] = 0;
            continue;
        }
        // Adding 127 rounds to nearest: 50 at alpha 100 gives 5127 / 255 = 20, where plain
        // division would give 19.
        px[i] = std::uint8_t((px[i] * a + 127) / 255);
        px[i + 1] = std::uint8_t((px[i + 1] * a + 127) / 255);
        px[i + 2] = std::uint8_t((px[i + 2] * a + 127) / 255);
    }
}

} // namespace

Texture2D* Texture2D::newWithImage(const Image& image, bool premultiply) {
    if (image.empty()) return nullptr;
    std::vector<std::uint8_t> px = image.pixels;
    if (premultiply) premultiplyPixels(px);
    return newWithPixels(image.width, image.height, std::move(px), premultiply);
}

Texture2D* Texture2D::newWithImage(Image&& image, bool premultiply) {
    if (image.empty()) return nullptr;
    std::vector<std::uint8_t> px = std::move(image.pixels);
    // A moved-from vector has unspecified contents, so clear makes it surely empty. width and
    // height stay, as the return below reads them.
    image.pixels.clear();
    if (premultiply) premultiplyPixels(px);
    return newWithPixels(image.width, image.height, std::move(px), premultiply);
}

Texture2D* Texture2D::newWithPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                    bool premultiplied) {
    // The cast widens the product before it can overflow an int. A 2 by 3 texture needs exactly 24
    // bytes.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * height * 4) return nullptr;
    auto* t = new Texture2D();
    t->_width = width;
    t->_height = height;
    t->replacePixels(std::move(rgba));
    t->_premultiplied = premultiplied;
    return t;
}

Texture2D* Texture2D::newDeferred(int width, int height, std::function<bool(Image&)> decode,
                                  bool premultiply) {
    if (width <= 0 || height <= 0 || !decode) return nullptr;
    auto* t = new Texture2D();
    t->_width = width;
    t->_height = height;
    t->_premultiplied = premultiply;
    t->_decode = std::move(decode);
    t->_decoded.store(false, std::memory_order_release);
    return t;
}

// Const because decodeNow is; _pixels is mutable. The old size is taken before the move, and the
// difference is signed: dropping 64 bytes adds -64.
void Texture2D::replacePixels(std::vector<std::uint8_t>&& pixels) const {
    const std::ptrdiff_t before = std::ptrdiff_t(_pixels.size());
    _pixels = std::move(pixels);
    TextureMemory::addDecoded(std::ptrdiff_t(_pixels.size()) - before);
}

void Texture2D::decodeNow() const {
    std::lock_guard<std::mutex> lock(_decodeMutex);
    // Another thread may have finished decoding while this one waited for the lock. Relaxed is
    // enough, since the mutex already orders the two.
    if (_decoded.load(std::memory_order_relaxed)) return;
    // The first decode owns the encoded bytes and goes once they are used; later ones read the
    // file again.
    std::function<bool(Image&)> decode = std::move(_decode);
    _decode = nullptr;
    Image image;
    const std::size_t bytes = std::size_t(_width) * _height * 4;
    // A first decode that fails does not fall back to _reload here; the texture turns clear and
    // counts as decoded.
    const std::function<bool(Image&)>& run = decode ? decode : _reload;
    if (run && run(image) && image.width == _width && image.height == _height &&
        image.pixels.size() == bytes) {
        if (_premultiplied) premultiplyPixels(image.pixels);
        replacePixels(std::move(image.pixels));
    } else {
        // Callers size their reads by the texture's size: a failed decode stays clear, not short.
        replacePixels(std::vector<std::uint8_t>(bytes, 0));
    }
    // Stored last: a thread that sees true in getPixels reads _pixels without the lock, so they
    // must be complete by then.
    _decoded.store(true, std::memory_order_release);
}

void Texture2D::setReloader(std::function<bool(Image&)> reload) {
    std::lock_guard<std::mutex> lock(_decodeMutex);
    _reload = std::move(reload);
}

bool Texture2D::releasePixels() {
    std::lock_guard<std::mutex> lock(_decodeMutex);
    if (!_reload) return false;
    // Nothing to drop, and a pending _decode survives, so its bytes still serve the first read.
    if (!_decoded.load(std::memory_order_relaxed)) return true;
    // The first decode's bytes are no use any more: the file is read again.
    _decode = nullptr;
    // Moving in an empty vector gives up the storage, which clear() would keep as capacity.
    replacePixels(std::vector<std::uint8_t>());
    _decoded.store(false, std::memory_order_release);
    return true;
}

bool Texture2D::decodeAgain() {
    std::lock_guard<std::mutex> lock(_decodeMutex);
    if (!_reload) return false;
    // Dropped even when it has not run, unlike in releasePixels: its bytes predate the file's
    // change.
    _decode = nullptr;
    replacePixels(std::vector<std::uint8_t>());
    _decoded.store(false, std::memory_order_release);
    backendHoldsAll.store(false);
    ++_version;
    return true;
}

Texture2D::~Texture2D() {
    if (backendHandle && releaseBackendHandle) releaseBackendHandle(this);
    // Takes back what replacePixels counted; a released or never decoded texture subtracts 0.
    TextureMemory::addDecoded(-std::ptrdiff_t(_pixels.size()));
}

void Texture2D::updatePixels(int width, int height, std::vector<std::uint8_t> rgba, bool premultiplied) {
    // Zero sizes pass here, unlike in newWithPixels, if rgba is empty too. A mismatch leaves
    // pixels, decoders and version untouched.
    if (width < 0 || height < 0 || rgba.size() != std::size_t(width) * height * 4) return;
    std::lock_guard<std::mutex> lock(_decodeMutex);
    // New pixels replace the pending ones: the encoded bytes are not decoded for nothing, and the
    // file no longer says what the texture shows.
    _decode = nullptr;
    _reload = nullptr;
    _decoded.store(true, std::memory_order_release);
    _width = width;
    _height = height;
    replacePixels(std::move(rgba));
    _premultiplied = premultiplied;
    ++_version;
}

} // namespace engine
