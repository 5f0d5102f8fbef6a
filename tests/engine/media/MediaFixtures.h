#pragma once

// Small pictures and files made on the fly for the media and render suites.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/media/Image.h"
#include "engine/media/Texture2D.h"

namespace media_fixtures {

// An image of w x h filled by a function of (x, y) with y from the top.
template <class F> engine::Image makeImage(int w, int h, F colourAt) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = colourAt(x, y);
            std::uint8_t* p = &img.pixels[(std::size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return img;
}

constexpr engine::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// 8 x 8 in four quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
inline engine::Image quadrants(int size = 8) {
    return makeImage(size, size, [size](int x, int y) {
        bool left = x < size / 2, top = y < size / 2;
        return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
    });
}

inline engine::Image solid(int w, int h, engine::Color4B c) {
    return makeImage(w, h, [c](int, int) { return c; });
}

// A texture with nearest sampling so pixel tests see exact colours. Autoreleased.
inline engine::Texture2D* texture(const engine::Image& img) {
    engine::Texture2D* t = engine::Texture2D::createWithImage(img, true);
    t->setAntiAlias(false);
    return t;
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tol = 2) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol && d(a.a, b.a) <= tol;
}

inline std::string str(const engine::Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

} // namespace media_fixtures
