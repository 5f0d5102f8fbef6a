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

    bool empty() const { return width <= 0 || height <= 0; }
};

// Decodes a PNG (or a JPEG) from memory. Answers false and leaves the
// image empty on bad data, with a short reason in *error when given.
bool decodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string* error = nullptr);

// Bytes of a PNG's start that hold its pixel size: the signature and the header chunk.
constexpr std::size_t kPngHeadBytes = 33;

// Reads a PNG's pixel size from its header without decoding it. With wholeFile, also walks every
// chunk as decodeImage does first, so a file that passes is refused later only for damaged
// compressed data; without it, the bytes may be just the file's start (signature and header).
// False when the bytes are not such a PNG: decodeImage then tells why.
bool peekPngSize(const std::uint8_t* data, std::size_t size, bool wholeFile, int& width, int& height);

// Writes RGBA8 pixels (top row first) as a PNG file. Answers false when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

} // namespace engine
