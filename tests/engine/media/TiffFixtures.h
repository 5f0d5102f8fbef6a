/*
 * Encodes an Image into TIFF bytes without touching the disk. tiffBytes hands libtiff a File as
 * its client handle, and the callbacks in tiff_memory read, write and seek in that growing buffer
 * through one shared position. The tags are set first, then the pixels go out as tiles or
 * scanlines, each converted to the layout's samples. The buffer is complete only after TIFFClose,
 * which writes what is still pending.
 */
#pragma once

// TIFF files written with libtiff in memory, in the layouts particle tools embed.

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/media/Image.h"

namespace media_fixtures {

// Tests fill this by position, so the order of the fields matters as much as their defaults.
struct TiffLayout {
    bool bigEndian = false;
    std::uint16_t compression = COMPRESSION_NONE;
    // 0 no alpha, EXTRASAMPLE_ASSOCALPHA (colour stored premultiplied) or EXTRASAMPLE_UNASSALPHA.
    std::uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
    bool grey = false; // one sample per pixel (the red channel of the picture)
    int tileSide = 0;  // 0 strips, else square tiles of that side (a multiple of 16)
};

namespace tiff_memory {
struct File {
    std::vector<std::uint8_t> bytes;
    // May lie past the end of bytes after a seek; read then yields nothing and write fills the gap
    // with zeros.
    toff_t at = 0;
};
// The handle is the File pointer given to TIFFClientOpen, so the File must outlive the TIFF.
inline File& of(thandle_t h) {
    return *static_cast<File*>(h);
}
inline tmsize_t read(thandle_t h, void* buf, tmsize_t n) {
    File& f = of(h);
    // Clamps to what is left: with 10 bytes and at 8, asking for 4 gives 2; with at 12 the
    // remainder is -2 and becomes 0.
    tmsize_t k = std::max<tmsize_t>(0, std::min<tmsize_t>(n, tmsize_t(f.bytes.size()) - tmsize_t(f.at)));
    if (k > 0) std::memcpy(buf, f.bytes.data() + f.at, std::size_t(k));
    f.at += toff_t(k);
    return k;
}
inline tmsize_t write(thandle_t h, void* buf, tmsize_t n) {
    File& f = of(h);
    if (f.bytes.size() < f.at + toff_t(n)) f.bytes.resize(std::size_t(f.at + toff_t(n)));
    std::memcpy(f.bytes.data() + f.at, buf, std::size_t(n));
    f.at += toff_t(n);
    return n;
}
inline toff_t seek(thandle_t h, toff_t off, int whence) {
    File& f = of(h);
    // toff_t is unsigned, so a negative offset arrives wrapped and the addition wraps it back to
    // the right position. Any whence but SEEK_CUR and SEEK_END counts from 0.
    f.at = (whence == SEEK_CUR ? f.at : whence == SEEK_END ? toff_t(f.bytes.size()) : 0) + off;
    return f.at;
}
inline int close(thandle_t) {
    return 0;
}
inline toff_t size(thandle_t h) {
    return toff_t(of(h).bytes.size());
}
// Answering 0 tells libtiff that mapping is unavailable, so it uses the read callback.
inline int map(thandle_t, void**, toff_t*) {
    return 0;
}
inline void unmap(thandle_t, void*, toff_t) {}
} // namespace tiff_memory

// The picture (RGBA8, straight alpha) as a TIFF file of the given layout; empty when libtiff fails.
inline std::vector<std::uint8_t> tiffBytes(const engine::Image& img, const TiffLayout& layout) {
    tiff_memory::File file;
    // In libtiff's mode string the second letter picks the byte order: b for big-endian, l for
    // little-endian.
    TIFF* tif = TIFFClientOpen("fixture", layout.bigEndian ? "wb" : "wl", &file, tiff_memory::read,
                               tiff_memory::write, tiff_memory::seek, tiff_memory::close, tiff_memory::size,
                               tiff_memory::map, tiff_memory::unmap);
    if (!tif) return {};
    const std::uint16_t colour = layout.grey ? 1 : 3;
    const std::uint16_t samples = std::uint16_t(colour + (layout.alpha ? 1 : 0));
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(img.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(img.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
    // The sample beyond the photometric's own colours has to be declared, with its kind of alpha.
    if (layout.alpha) {
        std::uint16_t extra = layout.alpha;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // The samples of one pixel as the layout stores them.
    auto pixel = [&](int x, int y, std::uint8_t* out) {
        const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + x) * 4];
        const unsigned a = p[3];
        // Premultiplying rounds to nearest: colour 200 at alpha 60 gives (12000 + 127) / 255 = 47.
        // Grey runs once and takes red.
        for (int c = 0; c < colour; ++c)
            out[c] = layout.alpha == EXTRASAMPLE_ASSOCALPHA ? std::uint8_t((p[c] * a + 127) / 255) : p[c];
        if (layout.alpha) out[colour] = p[3];
    };
    bool ok = true;
    if (layout.tileSide > 0) {
        const int side = layout.tileSide;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, std::uint32_t(side));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, std::uint32_t(side));
        std::vector<std::uint8_t> tile(std::size_t(side) * side * samples);
        for (int ty = 0; ty < img.height; ty += side) {
            for (int tx = 0; tx < img.width; tx += side) {
                // Edge tiles are only partly covered; without the reset their padding would hold
                // pixels of the tile before.
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = ty; y < std::min(img.height, ty + side); ++y)
                    for (int x = tx; x < std::min(img.width, tx + side); ++x)
                        pixel(x, y, &tile[(std::size_t(y - ty) * side + (x - tx)) * samples]);
                // After one failure ok stays false and no further tile is written.
                ok = ok && TIFFWriteTile(tif, tile.data(), std::uint32_t(tx), std::uint32_t(ty), 0, 0) >= 0;
            }
        }
    } else {
        // Several strips; JPEG wants whole blocks of eight rows.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, layout.compression == COMPRESSION_JPEG ? 8 : 2);
        std::vector<std::uint8_t> row(std::size_t(img.width) * samples);
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x)
                pixel(x, y, &row[std::size_t(x) * samples]);
            ok = ok && TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) >= 0;
        }
    }
    TIFFClose(tif);
    return ok ? file.bytes : std::vector<std::uint8_t>();
}

} // namespace media_fixtures
