#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: RGBA8, straight alpha, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4
    // A PNG or TIFF that stored one grey channel and no colour (its pixels are grey, alpha from
    // any transparency the file gives).
    bool grey = false;

    bool empty() const { return width <= 0 || height <= 0; }
};

// Pictures larger than this on either side are refused before anything is allocated.
constexpr int kMaxImageSide = 16384;

// Decodes a PNG, a TIFF (or a JPEG) from memory. Answers false and leaves the image empty on bad
// data, with a short reason in *error when given. A picture that decodes may still have drawn
// remarks from the decoder (a damaged side chunk, an odd colour profile): they go to *warnings
// when given, "; "-joined, for the caller to report with the file's name; empty when none.
bool decodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string* error = nullptr,
                 std::string* warnings = nullptr);

// Makes a grey picture coverage: white pixels whose alpha is the grey value (times any alpha it
// had), as bitmap-font pages stored in one channel mean it.
void greyToCoverage(Image& image);

// Bytes of a PNG's start that hold its pixel size: the signature and the header chunk.
constexpr std::size_t kPngHeadBytes = 33;

// Reads a PNG's pixel size from its header without decoding it. With wholeFile, also walks every
// chunk as decodeImage does first, so a file that passes is refused later only for damaged
// compressed data; without it, the bytes may be just the file's start (signature and header).
// False when the bytes are not such a PNG: decodeImage then tells why.
bool peekPngSize(const std::uint8_t* data, std::size_t size, bool wholeFile, int& width, int& height);
// Whether a PNG's header (its first kPngHeadBytes) says one grey channel, as Image::grey would.
bool isGreyPng(const std::uint8_t* data, std::size_t size);

// Writes RGBA8 pixels (top row first) as a PNG file. Answers false when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

} // namespace engine
