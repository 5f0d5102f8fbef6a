/*
 * Unpacks encoded data in two independent steps: base64 text to bytes, and zlib or gzip bytes to
 * their inflated content. Both clear the output first and append as they go. A failed inflate
 * leaves it empty, whereas a failed decode may leave the bytes produced so far, so the result must
 * be checked before use.
 */
#include "engine/media/Compression.h"

#include <zlib.h>

namespace engine {

bool decodeBase64(const std::string& text, std::vector<std::uint8_t>& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+' || ch == '-')
            v = 62;
        else if (ch == '/' || ch == '_')
            v = 63;
        else if (ch == '=') {
            padding = true;
            continue;
        } else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t')
            continue;
        else
            return false;
        // Once '=' was seen only more '=' or whitespace may follow.
        if (padding) return false;
        // Each character adds 6 bits and a byte leaves as soon as 8 are there. For "TQ==", 19 and
        // 16 make 1232 in 12 bits; shifting right by 4 gives 77, and the 4 bits left over are
        // dropped.
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(std::uint8_t(acc >> bits));
        }
    }
    return true;
}

bool inflateAuto(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out,
                 std::size_t maxSize) {
    out.clear();
    if (!data || size < 2) return false;
    z_stream s{};
    // 15 + 32: accept both zlib and gzip headers.
    if (inflateInit2(&s, 15 + 32) != Z_OK) return false;
    s.next_in = const_cast<Bytef*>(data);
    s.avail_in = uInt(size);
    std::uint8_t chunk[16384];
    int rc;
    do {
        s.next_out = chunk;
        s.avail_out = sizeof chunk;
        rc = inflate(&s, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        std::size_t got = sizeof chunk - s.avail_out;
        // Tested before appending, so out never grows past maxSize. The error code only steers the
        // exit to the failure branch below, after inflateEnd() has freed the stream.
        if (out.size() + got > maxSize) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + got);
        // No progress with input left means the stream is stuck (truncated).
        if (rc == Z_OK && got == 0 && s.avail_in == 0) break;
    } while (rc != Z_STREAM_END);
    inflateEnd(&s);
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace engine
