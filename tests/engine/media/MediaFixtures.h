/*
 * Makes small images and PNG, gzip and base64 data in memory, and holds the file, colour and cache
 * helpers that go with them. The image makers fill their pixels through makeImage. greyPng builds
 * its chunks with pngChunk and packs its rows with gzip, and damagedPixels spoils a finished PNG.
 * CacheInTempDir joins the file helpers to TextureCache: files written under its folder are found
 * by bare name, and what is logged on the way ends up in a list the test can inspect.
 */
#pragma once

// Small pictures and files made on the fly for the media and render suites.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

namespace media_fixtures {

// An image of w x h filled by a function of (x, y) with y from the top.
template <class F> engine::Image makeImage(int w, int h, F colourAt) {
    engine::Image img;
    img.width = w;
    img.height = h;
    // Widened before multiplying, so the product is not computed in int.
    img.pixels.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = colourAt(x, y);
            // Four bytes a pixel, rows without padding: in an image 8 wide, (2, 1) starts at (1 *
            // 8 + 2) * 4 = 40.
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
        // With size 8 the split falls at 4. An odd size gives the extra column and row to the
        // right and bottom.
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
    // Smoothing would mix neighbouring texels and break exact comparisons.
    t->setAntiAlias(false);
    return t;
}

// The temporary stream closes at the end of the statement, so the file is complete on return.
// Binary mode keeps line ends as given.
inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Written by length, so zero bytes inside the data are kept.
inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The stream buffer iterators skip no white space, so the bytes come back exactly. A file that
// does not open gives an empty vector.
inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Compares channel by channel, alpha included, with the tolerance itself still accepted: by
// default 100 and 102 are near, 100 and 103 are not.
inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tol = 2) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol && d(a.a, b.a) <= tol;
}

inline std::string str(const engine::Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Takes three bytes as one 24-bit number and cuts it into four 6-bit digits, highest first: {1, 2,
// 3} gives 0, 16, 8, 3, which is "AQID". Empty input gives an empty string.
inline std::string base64(const std::vector<std::uint8_t>& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size, because size - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < in.size(); i += 3) {
        std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        for (int k = 3; k >= 0; --k)
            out += t[(v >> (6 * k)) & 63];
    }
    // A single byte left over gives two digits and "==", so {1} becomes "AQ=="; two bytes left
    // give three digits and one "=".
    if (i + 1 == in.size()) {
        std::uint32_t v = in[i] << 16;
        out += t[(v >> 18) & 63], out += t[(v >> 12) & 63], out += "==";
    } else if (i + 2 == in.size()) {
        std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
        out += t[(v >> 18) & 63], out += t[(v >> 12) & 63], out += t[(v >> 6) & 63], out += "=";
    }
    return out;
}

// A gzip (or, without the header, zlib) stream of the bytes.
inline std::vector<std::uint8_t> gzip(const std::vector<std::uint8_t>& in, bool gzipHeader) {
    // Zeroed, so zlib uses its own allocator.
    z_stream s{};
    // 15 is the window size with a zlib wrapper; adding 16 asks zlib for a gzip header and trailer
    // instead.
    deflateInit2(&s, 9, Z_DEFLATED, gzipHeader ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    // The stream is finished by a single deflate call, so the buffer must hold all of it. The 64
    // spare bytes cover the wrapper and tiny inputs that grow when packed.
    std::vector<std::uint8_t> out(in.size() + 64);
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = uInt(in.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// A PNG chunk: length, type, data and the CRC (spoiled when asked).
inline std::vector<std::uint8_t> pngChunk(const char* type, const std::vector<std::uint8_t>& data,
                                          bool goodCrc = true) {
    std::vector<std::uint8_t> out;
    // PNG stores its integers high byte first.
    auto be32 = [&out](std::uint32_t v) {
        for (int k = 3; k >= 0; --k)
            out.push_back(std::uint8_t(v >> (8 * k)));
    };
    // The length counts the data alone, without the type or the CRC.
    be32(std::uint32_t(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers type and data, so the four length bytes at the front are skipped.
    std::uint32_t crc = std::uint32_t(crc32(0, out.data() + 4, uInt(out.size() - 4)));
    // Flipping one bit is sure to make the stored CRC differ from the right one.
    be32(goodCrc ? crc : crc ^ 1u);
    return out;
}

// An 8-bit PNG of one grey channel (values top row first), with optional chunks before the pixels.
inline std::vector<std::uint8_t> greyPng(int w, int h, const std::vector<std::uint8_t>& grey,
                                         const std::vector<std::uint8_t>& extraChunks = {}) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    // Width and height, then bit depth 8, colour type 0 for grey, and zeros for the compression,
    // filter and interlace methods: 13 bytes.
    std::vector<std::uint8_t> header = {std::uint8_t(w >> 24),
                                        std::uint8_t(w >> 16),
                                        std::uint8_t(w >> 8),
                                        std::uint8_t(w),
                                        std::uint8_t(h >> 24),
                                        std::uint8_t(h >> 16),
                                        std::uint8_t(h >> 8),
                                        std::uint8_t(h),
                                        8,
                                        0,
                                        0,
                                        0,
                                        0};
    std::vector<std::uint8_t> ihdr = pngChunk("IHDR", header);
    out.insert(out.end(), ihdr.begin(), ihdr.end());
    out.insert(out.end(), extraChunks.begin(), extraChunks.end());
    std::vector<std::uint8_t> rows;
    // grey must hold at least w * h values. Every row gets a filter byte in front, so 3 x 2 pixels
    // make 2 * (1 + 3) = 8 bytes.
    for (int y = 0; y < h; ++y) {
        rows.push_back(0); // no filter
        rows.insert(rows.end(), grey.begin() + std::ptrdiff_t(y) * w,
                    grey.begin() + std::ptrdiff_t(y + 1) * w);
    }
    // PNG wants a zlib stream here, so the gzip header is left off.
    std::vector<std::uint8_t> idat = pngChunk("IDAT", gzip(rows, false));
    out.insert(out.end(), idat.begin(), idat.end());
    std::vector<std::uint8_t> iend = pngChunk("IEND", {});
    out.insert(out.end(), iend.begin(), iend.end());
    return out;
}

// The same bytes with one byte of the compressed pixels changed: the chunks still line up.
inline std::vector<std::uint8_t> damagedPixels(std::vector<std::uint8_t> bytes) {
    const char idat[] = "IDAT";
    auto at = std::search(bytes.begin(), bytes.end(), idat, idat + 4);
    EXPECT_NE(at, bytes.end());
    // Four bytes of type and two of zlib header come first, so this hits the start of the deflate
    // data. The chunk's CRC is not renewed and no longer matches either.
    at[6] ^= 0x5a;
    return bytes;
}

// A texture cache reading from a fresh folder, the archive key set, every log line kept.
struct CacheInTempDir : ::testing::Test {
    static constexpr std::uint32_t kKey[4] = {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210};
    testing_support::TempDir dir;
    // Grows for the whole test; a test that counts lines per file clears it in between.
    std::vector<std::string> lines;
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
        engine::TextureCache::setArchiveKey(kKey[0], kKey[1], kKey[2], kKey[3]);
        engine::log::resetOnce();
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture goes away.
        engine::log::setSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        engine::log::setSink(nullptr);
        // Drops the singleton, so the next test does not meet textures cached under the same
        // names.
        engine::TextureCache::destroyInstance();
    }
};

} // namespace media_fixtures
