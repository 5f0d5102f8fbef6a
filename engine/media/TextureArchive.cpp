/*
 * Packs PNG bytes into an encrypted archive and unpacks them again. Encoding compresses, pads to
 * whole words, encrypts and puts a plain header in front. Decoding runs in two stages that share a
 * TextureArchiveStream: opening checks the header and decrypts, then inflating yields either the
 * first bytes or the whole PNG. The key is not checked when opening, so a wrong one shows up only
 * as a failure to inflate.
 */
#include "engine/media/TextureArchive.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace engine {

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr std::uint8_t kMagic[4] = {'S', 'S', 'T', 'A'};
// Refuse archives claiming absurd sizes rather than allocating for them.
constexpr std::uint32_t kMaxPngSize = 256u * 1024u * 1024u;

inline std::uint32_t mx(std::uint32_t y, std::uint32_t z, std::uint32_t sum, std::size_t p, std::uint32_t e,
                        const std::uint32_t key[4]) {
    // Both p & 3 and e lie in 0 to 3, so their exclusive or always picks one of the four key
    // words.
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

std::uint32_t readLe32(const std::uint8_t* p) {
    // Assembled byte by byte, so neither the machine's byte order nor the pointer's alignment
    // matters.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void writeLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

} // namespace

void xxteaEncrypt(std::uint32_t* v, std::size_t n, const std::uint32_t key[4]) {
    if (n < 2) return;
    // Short buffers get more rounds: 2 words take 32, 52 words take 7, and anything longer takes
    // 6.
    std::uint32_t rounds = 6 + 52 / std::uint32_t(n);
    std::uint32_t sum = 0;
    std::uint32_t z = v[n - 1];
    do {
        sum += kDelta;
        std::uint32_t e = (sum >> 2) & 3;
        // Declared outside the loop because the last word's step below still needs it, by then
        // equal to n - 1.
        std::size_t p;
        for (p = 0; p < n - 1; ++p) {
            std::uint32_t y = v[p + 1];
            // z carries the word just changed into the next step, so the order of the words
            // matters.
            z = v[p] += mx(y, z, sum, p, e, key);
        }
        std::uint32_t y = v[0];
        z = v[n - 1] += mx(y, z, sum, p, e, key);
    } while (--rounds);
}

void xxteaDecrypt(std::uint32_t* v, std::size_t n, const std::uint32_t key[4]) {
    if (n < 2) return;
    std::uint32_t rounds = 6 + 52 / std::uint32_t(n);
    // The value that sum has in the last encrypting round; each round here steps it back by one
    // delta, with unsigned wraparound as in encryption.
    std::uint32_t sum = rounds * kDelta;
    std::uint32_t y = v[0];
    do {
        std::uint32_t e = (sum >> 2) & 3;
        std::size_t p;
        // Undoes the words in the reverse order, last to first, so that each step sees the same
        // neighbours as when it was encrypted. The loop leaves p at 0 for the first word's step.
        for (p = n - 1; p > 0; --p) {
            std::uint32_t z = v[p - 1];
            y = v[p] -= mx(y, z, sum, p, e, key);
        }
        std::uint32_t z = v[n - 1];
        y = v[0] -= mx(y, z, sum, p, e, key);
        sum -= kDelta;
    } while (--rounds);
}

bool isTextureArchive(const std::uint8_t* data, std::size_t size) {
    return data && size >= 4 && std::memcmp(data, kMagic, 4) == 0;
}

std::vector<std::uint8_t> encodeTextureArchive(const std::uint8_t* png, std::size_t size,
                                               const std::uint32_t key[4]) {
    uLongf bound = compressBound(uLong(size));
    std::vector<std::uint8_t> z(bound);
    // bound goes in as the room available and comes back as the stream's real length.
    if (compress2(z.data(), &bound, png, uLong(size), Z_BEST_COMPRESSION) != Z_OK) return {};
    std::size_t zlibSize = bound;
    // Rounds up to a multiple of 4, so 13 becomes 16. The minimum of 8 gives the cipher its two
    // words; with fewer it would leave the data unencrypted.
    std::size_t padded = (zlibSize + 3) & ~std::size_t(3);
    if (padded < 8) padded = 8;
    z.resize(padded, 0);
    // Shrinking keeps whatever bytes were there, so the padding is zeroed explicitly.
    std::fill(z.begin() + std::ptrdiff_t(zlibSize), z.end(), 0);

    std::vector<std::uint32_t> words(padded / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = readLe32(&z[i * 4]);
    xxteaEncrypt(words.data(), words.size(), key);

    std::vector<std::uint8_t> out(kTextureArchiveHeaderSize + padded);
    std::memcpy(out.data(), kMagic, 4);
    writeLe32(&out[4], kTextureArchiveVersion);
    writeLe32(&out[8], std::uint32_t(size));
    writeLe32(&out[12], std::uint32_t(zlibSize));
    for (std::size_t i = 0; i < words.size(); ++i)
        writeLe32(&out[kTextureArchiveHeaderSize + i * 4], words[i]);
    return out;
}

bool openTextureArchive(const std::uint8_t* data, std::size_t size, const std::uint32_t key[4],
                        TextureArchiveStream& stream, std::string* error) {
    stream = TextureArchiveStream();
    // The length test comes first because the fields read below need all 16 header bytes.
    if (size < kTextureArchiveHeaderSize || !isTextureArchive(data, size))
        return fail(error, "not a texture archive");
    if (readLe32(data + 4) != kTextureArchiveVersion) return fail(error, "unknown archive version");
    std::uint32_t pngSize = readLe32(data + 8);
    std::uint32_t zlibSize = readLe32(data + 12);
    std::size_t payload = size - kTextureArchiveHeaderSize;
    if (payload < 8 || payload % 4 != 0) return fail(error, "truncated archive");
    // Repeats the encoder's padding rule: a zlibSize of 13 demands a payload of exactly 16. The
    // match also ensures that zlibSize never exceeds the bytes present.
    std::size_t expected = (std::size_t(zlibSize) + 3) & ~std::size_t(3);
    if (expected < 8) expected = 8;
    if (zlibSize == 0 || payload != expected) return fail(error, "archive sizes do not match");
    // Checked before anything is allocated from this number, which later sizes the PNG buffer.
    if (pngSize == 0 || pngSize > kMaxPngSize) return fail(error, "archive sizes do not match");

    std::vector<std::uint32_t> words(payload / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = readLe32(data + kTextureArchiveHeaderSize + i * 4);
    xxteaDecrypt(words.data(), words.size(), key);
    // The padding is kept in the buffer; zlibSize marks where the stream ends.
    stream.zlib.resize(payload);
    for (std::size_t i = 0; i < words.size(); ++i)
        writeLe32(&stream.zlib[i * 4], words[i]);
    stream.zlibSize = zlibSize;
    stream.pngSize = pngSize;
    return true;
}

namespace {
constexpr const char* kInflateFailed = "cannot inflate (wrong key or damaged data)";

// Inflates into out (sized by the caller); whole asks for the stream's end and its checksum.
bool inflateInto(const TextureArchiveStream& stream, std::vector<std::uint8_t>& out, bool whole) {
    if (stream.zlib.size() < stream.zlibSize || out.empty()) return false;
    z_stream s{};
    if (inflateInit(&s) != Z_OK) return false;
    s.next_in = const_cast<Bytef*>(stream.zlib.data());
    // Only the stream itself is offered, without its padding.
    s.avail_in = stream.zlibSize;
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    int rc = inflate(&s, whole ? Z_FINISH : Z_SYNC_FLUSH);
    // A whole inflate must reach the stream's end with exactly the promised size. A partial one
    // stops as soon as out is full, so there a full buffer decides and the return code need only
    // not be a data error.
    bool ok = whole ? rc == Z_STREAM_END && s.total_out == out.size()
                    : (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR) && s.total_out == out.size();
    // Runs on success and failure alike, as it frees what inflateInit allocated.
    inflateEnd(&s);
    return ok;
}
} // namespace

bool inflateTextureArchiveHead(const TextureArchiveStream& stream, std::size_t headBytes,
                               std::vector<std::uint8_t>& head, std::string* error) {
    // Asking for more than the PNG holds is cut to its size; asking for 0 bytes fails, since
    // inflateInto refuses an empty buffer.
    head.assign(std::min<std::size_t>(headBytes, stream.pngSize), 0);
    if (!inflateInto(stream, head, false)) {
        head.clear();
        return fail(error, kInflateFailed);
    }
    return true;
}

bool inflateTextureArchive(const TextureArchiveStream& stream, std::vector<std::uint8_t>& png,
                           std::string* error) {
    png.assign(stream.pngSize, 0);
    if (!inflateInto(stream, png, true)) {
        png.clear();
        return fail(error, kInflateFailed);
    }
    return true;
}

bool decodeTextureArchive(const std::uint8_t* data, std::size_t size, const std::uint32_t key[4],
                          std::vector<std::uint8_t>& png, std::string* error) {
    // Cleared first so that png is empty also when opening fails and inflating is never reached.
    png.clear();
    TextureArchiveStream stream;
    if (!openTextureArchive(data, size, key, stream, error)) return false;
    return inflateTextureArchive(stream, png, error);
}

} // namespace engine
