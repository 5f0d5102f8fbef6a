/*
 * Decodes a PNG held in memory through libpng, with callbacks that read from the buffer and
 * collect its messages. decodePng runs two guarded stages: readHeader sets up the conversion and
 * learns the size, then readRows fills the pixels allocated in between. A libpng error jumps back
 * into the running stage, which answers false, and decodePng then frees libpng's structures on the
 * one path shared with success.
 */
#include "engine/media/PngDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

namespace engine {

namespace {

// What libpng's callbacks reach: the bytes being read and what libpng had to say.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    // Never exceeds size; readBytes relies on this for its subtraction.
    std::size_t at;
    std::string* warnings;
    // Copied: a chunk error's text lives in a frame the jump leaves.
    char error[128];
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compares with what is left, since at + count could overflow. With 100 bytes and at 90, a
    // request for 20 fails; png_error does not return, so the copy is not reached.
    if (count > source->size - source->at) png_error(png, "truncated PNG");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

// libpng requires that an error handler never return, so this jumps to the setjmp of the stage now
// running. Longer messages are cut to fit the array.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->error, sizeof source->error, "%s", message ? message : "cannot decode");
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    if (!source->warnings || !message) return;
    std::string& all = *source->warnings;
    // A substring search: a message contained in text already collected is dropped too.
    if (all.find(message) != std::string::npos) return;
    if (!all.empty()) all += "; ";
    all += message;
}

// Reads the header and asks for RGBA8 rows. The frames setjmp guards hold nothing with a
// destructor, so the jump back skips none.
bool readHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height, bool& grey) {
    // Answers 0 at first and non-zero after a jump. The target dies with this frame, so readRows
    // has to set its own.
    if (setjmp(png_jmpbuf(png))) return false;
    // Has to come before png_read_info, which checks the picture's sides against these limits.
    png_set_user_limits(png, png_uint_32(kMaxImageSide), png_uint_32(kMaxImageSide));
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    grey = colourType == PNG_COLOR_TYPE_GRAY;
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions asked for above to info, so the row size checked next is that of the
    // output.
    png_read_update_info(png, info);
    // The caller allocates four bytes a pixel, 40 for a row of 10; any other row size would not
    // match its row pointers.
    return png_get_rowbytes(png, info) == std::size_t(width) * 4;
}

bool readRows(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    // What follows the pixels (texts, times) is not needed: png_read_end is left out.
    png_read_image(png, rows);
    return true;
}

} // namespace

bool decodePng(const std::uint8_t* data, std::size_t size, Image& out, std::string* error,
               std::string* warnings) {
    out = Image();
    PngSource source{data, size, 0, warnings, "cannot decode"};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
    if (!png) {
        if (error) *error = "cannot decode";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &source, readBytes);
    png_uint_32 width = 0, height = 0;
    bool grey = false;
    bool ok = info && readHeader(png, info, width, height, grey);
    std::vector<png_bytep> rows;
    if (ok) {
        out.width = int(width);
        out.height = int(height);
        out.grey = grey;
        // Allocated between the stages, outside the frames a jump leaves. The row pointers point
        // into it, so it must not be resized before readRows is done.
        out.pixels.resize(std::size_t(width) * height * 4);
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = &out.pixels[std::size_t(y) * width * 4];
        ok = readRows(png, rows.data());
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) {
        out = Image();
        // Still the initial "cannot decode" when a stage failed without a libpng error, as with an
        // unexpected row size.
        if (error) *error = source.error;
        if (warnings) warnings->clear();
    }
    return ok;
}

} // namespace engine
