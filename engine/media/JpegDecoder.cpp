#include "engine/media/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace engine {

namespace {

// libjpeg's error manager with a way back and room for what it said.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf back;
    std::string* warnings;
    // Copied: the message is formatted in a frame the jump leaves.
    char error[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->error);
    std::longjmp(errors->back, 1);
}

void onMessage(j_common_ptr info, int level) {
    // Level -1 is a warning (damaged data libjpeg read past); trace levels are left out.
    if (level >= 0) return;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (!errors->warnings) return;
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    std::string& all = *errors->warnings;
    if (all.find(message) != std::string::npos) return;
    if (!all.empty()) all += "; ";
    all += message;
}

// Ink to light: with the APP14 marker a stored 255 is no ink, else 0 is.
void inkToRgba(const std::uint8_t* cmyk, std::uint8_t* rgba, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        rgba[0] = std::uint8_t((c * k + 127) / 255);
        rgba[1] = std::uint8_t((m * k + 127) / 255);
        rgba[2] = std::uint8_t((y * k + 127) / 255);
        rgba[3] = 255;
    }
}

// The frame setjmp guards: nothing in it has a destructor, so the jump back skips none. Rows go
// to out (width x height x 4 bytes once the size is known); ink rows go through ink first.
bool decode(jpeg_decompress_struct& info, JpegErrors& errors, const std::uint8_t* data, std::size_t size,
            std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& ink, int& width, int& height) {
    if (setjmp(errors.back)) return false;
    jpeg_mem_src(&info, data ? data : reinterpret_cast<const std::uint8_t*>(""),
                 static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > unsigned(kMaxImageSide) ||
        info.image_height > unsigned(kMaxImageSide)) {
        std::snprintf(errors.error, sizeof errors.error, "bad image size");
        return false;
    }
    // Four channels are ink, never colour and alpha: libjpeg gives CMYK (from YCCK too).
    const bool ink4 = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool inverted = info.saw_Adobe_marker;
    info.out_color_space = ink4 ? JCS_CMYK : JCS_EXT_RGBA;
    // A progressive picture keeps every coefficient until its last scan: the largest picture
    // allowed needs that much, and no more is granted.
    info.mem->max_memory_to_use = 4L * kMaxImageSide * kMaxImageSide * 2 + (16L << 20);
    jpeg_start_decompress(&info);
    if (info.output_components != 4) {
        std::snprintf(errors.error, sizeof errors.error, "unsupported JPEG colour");
        return false;
    }
    width = int(info.output_width);
    height = int(info.output_height);
    out.resize(std::size_t(width) * std::size_t(height) * 4);
    if (ink4) ink.resize(std::size_t(width) * 4);
    while (info.output_scanline < info.output_height) {
        std::uint8_t* row = &out[std::size_t(info.output_scanline) * std::size_t(width) * 4];
        JSAMPROW target = ink4 ? ink.data() : row;
        if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
        if (ink4) inkToRgba(ink.data(), row, width, inverted);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool isJpeg(const std::uint8_t* data, std::size_t size) {
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool decodeJpeg(const std::uint8_t* data, std::size_t size, Image& out, std::string* error,
                std::string* warnings) {
    out = Image();
    if (warnings) warnings->clear();
    // Bytes that are no JPEG are libjpeg's to name ("Not a JPEG file: starts with ...").
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.warnings = warnings;
    std::snprintf(errors.error, sizeof errors.error, "cannot decode");
    jpeg_create_decompress(&info);
    std::vector<std::uint8_t> pixels, ink;
    int width = 0, height = 0;
    const bool ok = decode(info, errors, data, size, pixels, ink, width, height);
    jpeg_destroy_decompress(&info);
    if (!ok) {
        if (error) *error = errors.error;
        if (warnings) warnings->clear();
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

} // namespace engine
