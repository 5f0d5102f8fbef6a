/*
 * Tells a picture's format from its first bytes and hands the data to the PNG, TIFF or JPEG
 * decoder. A PNG first has its chunks walked and its size checked; peekPngSize can run the same
 * walk without decoding. The grey helpers stand apart: one reads a PNG header, the other rewrites
 * decoded pixels in place.
 */
#include "engine/media/Image.h"

#include <cstring>

#include "engine/media/JpegDecoder.h"
#include "engine/media/PngDecoder.h"
#include "engine/media/TiffDecoder.h"

namespace engine {

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Checked before decoding: a PNG reader trusts chunk lengths (a length past the end of the data
// kept one busy for seconds) and allocates the header's size before reading any pixels.
const char* pngStructureProblem(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 8;
    bool first = true;
    while (at + 12 <= size) {
        const std::uint32_t length = bigEndian32(data + at);
        // A chunk takes 12 bytes (length, type, checksum) plus its data. The loop condition keeps
        // this subtraction from wrapping, while adding the length to the offset could overflow a
        // 32-bit size. With 33 bytes and the header at 8, a length of 13 just fits.
        if (length > size - at - 12) return "truncated or damaged PNG";
        const std::uint8_t* type = data + at + 4;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length < 8) return "damaged PNG header";
            const std::uint32_t w = bigEndian32(type + 4);
            const std::uint32_t h = bigEndian32(type + 8);
            if (w == 0 || h == 0 || w > std::uint32_t(kMaxImageSide) || h > std::uint32_t(kMaxImageSide))
                return "bad image size";
            first = false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return nullptr;
        at += 12 + std::size_t(length);
    }
    // Running out of bytes before IEND is an error even when each chunk so far was whole.
    return first ? "damaged PNG header" : "truncated PNG";
}
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool isPng(const std::uint8_t* data, std::size_t size) {
    return size >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
}

} // namespace

bool peekPngSize(const std::uint8_t* data, std::size_t size, bool wholeFile, int& width, int& height) {
    width = height = 0;
    if (!data || size < kPngHeadBytes || !isPng(data, size)) return false;
    if (bigEndian32(data + 8) < 8 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t w = bigEndian32(data + 16);
    const std::uint32_t h = bigEndian32(data + 20);
    if (w == 0 || h == 0 || w > std::uint32_t(kMaxImageSide) || h > std::uint32_t(kMaxImageSide))
        return false;
    if (wholeFile && pngStructureProblem(data, size)) return false;
    width = int(w);
    height = int(h);
    return true;
}

// The colour type is byte 25: 8 of signature, 4 of length, 4 of type, 8 of size and 1 of bit depth
// come before it. Grey with alpha is another colour type and answers false.
bool isGreyPng(const std::uint8_t* data, std::size_t size) {
    // Colour type 0 (grey) sits after the size and the bit depth in the header chunk.
    return data && size >= kPngHeadBytes && isPng(data, size) && std::memcmp(data + 12, "IHDR", 4) == 0 &&
           data[25] == 0;
}

bool decodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string* error,
                 std::string* warnings) {
    out = Image();
    if (warnings) warnings->clear();
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (!data || size < 8) return fail("not an image");
    // Only the formats assets use: every other reader widens what a hostile file can reach.
    if (isPng(data, size)) {
        if (const char* problem = pngStructureProblem(data, size)) return fail(problem);
        return decodePng(data, size, out, error, warnings);
    }
    if (isTiff(data, size)) return decodeTiff(data, size, out, error, warnings);
    if (isJpeg(data, size)) return decodeJpeg(data, size, out, error, warnings);
    return fail("not a PNG");
}

void greyToCoverage(Image& image) {
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        std::uint8_t* p = &image.pixels[i];
        // The grey must be read before the next line overwrites it. Adding 127 rounds to nearest:
        // grey 128 with alpha 128 gives 16511 / 255, so 64.
        p[3] = std::uint8_t((unsigned(p[0]) * p[3] + 127) / 255);
        p[0] = p[1] = p[2] = 255;
    }
    image.grey = false;
}

} // namespace engine
