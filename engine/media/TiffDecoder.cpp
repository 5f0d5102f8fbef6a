/*
 * Decodes the first picture of a TIFF held in memory by running libtiff over client I/O procs.
 * decodeTiff wraps the bytes in a TiffSource on its own stack; libtiff passes that address back to
 * the procs as their handle and to the message handlers as their user data, so the file has to be
 * closed before the function returns. readPicture checks the tags, has libtiff render the picture
 * as RGBA and converts that to straight alpha. On failure the caller gets an empty image, cleared
 * warnings and one error text.
 */
#include "engine/media/TiffDecoder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <tiffio.h>

namespace engine {

namespace {

// libtiff's largest single allocation for one file (strip buffers, tag arrays): a lying tag then
// costs an error, not the memory it names.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(256) * 1024 * 1024;

// Borrows the caller's bytes without copying them. The position may lie past size after a seek,
// and warnings is null when the caller wants none.
struct TiffSource {
    const std::uint8_t* data;
    toff_t size;
    toff_t at;
    std::string error;
    std::string* warnings;
};

TiffSource& sourceOf(thandle_t handle) {
    return *static_cast<TiffSource*>(handle);
}

// Gives a short count at the end of the data: with size 10 and position 8, a request for 4 bytes
// copies 2. The position is tested first because the subtraction is unsigned and would wrap for
// one past the end.
tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t count) {
    TiffSource& s = sourceOf(handle);
    if (count <= 0 || s.at >= s.size) return 0;
    const toff_t n = std::min<toff_t>(toff_t(count), s.size - s.at);
    std::memcpy(buffer, s.data + s.at, std::size_t(n));
    s.at += n;
    return tmsize_t(n);
}

tmsize_t writeProc(thandle_t, void*, tmsize_t) {
    return 0;
}

// A position past the end is accepted here; the next read then answers 0.
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    TiffSource& s = sourceOf(handle);
    // Offsets wrap as unsigned numbers, so a backwards relative seek lands where it should.
    const toff_t base = whence == SEEK_CUR ? s.at : whence == SEEK_END ? s.size : 0;
    s.at = base + offset;
    return s.at;
}

int closeProc(thandle_t) {
    return 0;
}

toff_t sizeProc(thandle_t handle) {
    return sourceOf(handle).size;
}

int mapProc(thandle_t, void**, toff_t*) {
    return 0;
}

void unmapProc(thandle_t, void*, toff_t) {}

// Longer messages are cut to 255 characters, since vsnprintf always terminates the buffer.
std::string formatMessage(const char* format, va_list args) {
    char buffer[256];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

// Keeps the first message, because later ones are often only consequences of it. The nonzero
// answer tells libtiff the message is dealt with, so it doesn't go on to the process-wide handler.
int onError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* s = static_cast<TiffSource*>(user);
    if (s->error.empty()) s->error = formatMessage(format, args);
    return 1;
}

int onWarning(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* s = static_cast<TiffSource*>(user);
    if (!s->warnings) return 1;
    std::string message = formatMessage(format, args);
    std::string& all = *s->warnings;
    // A substring test keeps a remark repeated for many strips from piling up; it also drops a
    // message contained in a longer one already kept.
    if (all.find(message) == std::string::npos) {
        if (!all.empty()) all += "; ";
        all += message;
    }
    return 1;
}

// A few of libtiff's messages skip the per-file handlers and would reach stderr; nothing else in
// the process reads TIFF, so its process-wide handlers are turned off once.
void silenceProcessWideHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

// Deflate has two codes in TIFF, so both are listed.
bool supportedCompression(std::uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
        return true;
    default:
        return false;
    }
}

// Needs a above 0. Adding a / 2 rounds to nearest: c 64 at a 128 gives (16320 + 64) / 128 = 128.
// The cap catches damaged data whose colour exceeds its alpha: 200 at 100 would give 510.
std::uint8_t unpremultiply(std::uint32_t c, std::uint32_t a) {
    return std::uint8_t(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
}

// Reads the open file's first picture; answers false with the reason in s.error.
bool readPicture(TIFF* tif, TiffSource& s, Image& out) {
    std::uint32_t width = 0, height = 0;
    std::uint16_t compression = COMPRESSION_NONE;
    // A missing size tag leaves its zero in place, which the size check below refuses.
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!supportedCompression(compression)) {
        s.error = "unsupported TIFF compression";
        return false;
    }
    // Has to come before the raster is sized, since width and height are whatever the file claims.
    if (width == 0 || height == 0 || width > std::uint32_t(kMaxImageSide) ||
        height > std::uint32_t(kMaxImageSide)) {
        s.error = "bad image size";
        return false;
    }
    char why[1024] = "";
    TIFFRGBAImage picture;
    // The 1 makes libtiff stop at the first read error instead of going on with a partly filled
    // picture. A message already caught by onError is preferred to the one in why.
    if (!TIFFRGBAImageBegin(&picture, tif, 1, why)) {
        if (s.error.empty()) s.error = why[0] ? why : "unsupported TIFF layout";
        return false;
    }
    // Begin presets a bottom-left origin, so this has to be set after it and before the read; row
    // 0 of the raster is then the top row.
    picture.req_orientation = ORIENTATION_TOPLEFT;
    std::vector<std::uint32_t> raster(std::size_t(width) * height);
    const bool read = TIFFRGBAImageGet(&picture, raster.data(), width, height) != 0;
    const bool hasAlpha = picture.alpha != 0;
    // Grey with an alpha channel has two samples per pixel and so does not count as grey here.
    const bool grey = picture.samplesperpixel == 1 && (picture.photometric == PHOTOMETRIC_MINISBLACK ||
                                                       picture.photometric == PHOTOMETRIC_MINISWHITE);
    TIFFRGBAImageEnd(&picture);
    if (!read) {
        if (s.error.empty()) s.error = "damaged TIFF data";
        return false;
    }
    out.width = int(width);
    out.height = int(height);
    out.grey = grey;
    out.pixels.resize(raster.size() * 4);
    for (std::size_t i = 0; i < raster.size(); ++i) {
        const std::uint32_t v = raster[i];
        // Alpha 0 would divide by zero and alpha 255 changes nothing, so both skip the conversion
        // below.
        std::uint32_t r = TIFFGetR(v), g = TIFFGetG(v), b = TIFFGetB(v), a = TIFFGetA(v);
        // The RGBA reader answers premultiplied colour whenever there is alpha; ours is straight.
        if (hasAlpha && a > 0 && a < 255) {
            r = unpremultiply(r, a);
            g = unpremultiply(g, a);
            b = unpremultiply(b, a);
        }
        std::uint8_t* p = &out.pixels[i * 4];
        p[0] = std::uint8_t(r), p[1] = std::uint8_t(g), p[2] = std::uint8_t(b), p[3] = std::uint8_t(a);
    }
    return true;
}

} // namespace

// The signature contains a zero byte, hence memcmp over four bytes rather than a string compare.
// BigTIFF carries 43 in place of the 42 that '*' stands for, and is refused.
bool isTiff(const std::uint8_t* data, std::size_t size) {
    return data && size >= 4 && (std::memcmp(data, "MM\0*", 4) == 0 || std::memcmp(data, "II*\0", 4) == 0);
}

bool decodeTiff(const std::uint8_t* data, std::size_t size, Image& out, std::string* error,
                std::string* warnings) {
    out = Image();
    if (warnings) warnings->clear();
    if (!isTiff(data, size)) {
        if (error) *error = "not a TIFF";
        return false;
    }
    silenceProcessWideHandlers();
    TiffSource source{data, toff_t(size), 0, std::string(), warnings};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        if (error) *error = "cannot decode";
        return false;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &source);
    // "m": read through the procs above, never a mapping.
    TIFF* tif = TIFFClientOpenExt("TIFF", "rm", &source, readProc, writeProc, seekProc, closeProc, sizeProc,
                                  mapProc, unmapProc, options);
    // The open copies what it needs from the options, so they can go at once, whether or not it
    // succeeded.
    TIFFOpenOptionsFree(options);
    bool ok = tif && readPicture(tif, source, out);
    if (tif) TIFFClose(tif);
    if (!ok) {
        out = Image();
        if (warnings) warnings->clear();
        if (error) *error = source.error.empty() ? "damaged TIFF" : source.error;
    }
    return ok;
}

} // namespace engine
