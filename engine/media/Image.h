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

// Writes RGBA8 pixels (top row first) as a PNG file. Answers false when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

} // namespace engine
