#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Encrypted, compressed texture archives (".sst" files).
//
// Byte layout, all integers unsigned 32-bit little-endian:
//
//   offset  size  field
//   0       4     magic, the ASCII bytes "SSTA"
//   4       4     version, 1
//   8       4     pngSize: byte length of the PNG file once inflated
//   12      4     zlibSize: byte length of the zlib stream before padding
//   16      N     payload: XXTEA-encrypted, N = the rest of the file
//
// The payload is built as: zlib-compress the PNG file bytes (an RFC 1950 stream with its
// header and Adler-32 trailer, any level), append zero bytes until the length is a multiple
// of 4 and at least 8, then encrypt the whole padded buffer with XXTEA. So N is
// max(8, roundUp4(zlibSize)) and the file size is 16 + N.
//
// XXTEA is the standard corrected block TEA: delta 0x9E3779B9, rounds = 6 + 52 / n for
// n 32-bit words (n >= 2), words read and written little-endian from the padded buffer,
// the key as four 32-bit words k0..k3 (key[(p & 3) ^ e]), and the usual mixing
//   MX = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)).
// The header is not encrypted.
//
// Loading: the key is given once at start with TextureCache::setArchiveKey(k0, k1, k2, k3)
// (the game passes its build setting). TextureCache::addImage reads a name ending in ".sst"
// as an archive; a sheet's textureFileName may name the ".sst" directly. When a ".png" is
// asked for and no such file exists, the cache looks for the same name with ".sst" in its
// place (so "TP/UI.plist" with textureFileName "UI.png" finds "TP/UI.sst").
//
// A wrong key, a truncated file or a damaged stream make decoding fail with a reason; the
// cache reports the file once on stderr and answers no texture.

constexpr std::uint32_t kTextureArchiveVersion = 1;
constexpr std::size_t kTextureArchiveHeaderSize = 16;
constexpr const char* kTextureArchiveExtension = ".sst";

// Encrypts n words in place (n >= 2; fewer is left untouched).
void xxteaEncrypt(std::uint32_t* words, std::size_t n, const std::uint32_t key[4]);
// Decrypts n words in place (n >= 2; fewer is left untouched).
void xxteaDecrypt(std::uint32_t* words, std::size_t n, const std::uint32_t key[4]);

// True when the bytes start with the archive magic.
bool isTextureArchive(const std::uint8_t* data, std::size_t size);

// Builds an archive holding the given PNG bytes (used by tests and tools).
std::vector<std::uint8_t> encodeTextureArchive(const std::uint8_t* png, std::size_t size,
                                               const std::uint32_t key[4]);

// An archive's compressed stream, decrypted, not yet inflated.
struct TextureArchiveStream {
    std::vector<std::uint8_t> zlib; // the padded payload, decrypted
    std::uint32_t zlibSize = 0;     // bytes of zlib that hold the stream
    std::uint32_t pngSize = 0;      // bytes the stream inflates to
};

// Checks an archive's header and decrypts its payload into stream. Answers false with a short
// reason (as decodeTextureArchive) on a bad magic, version or size; stream is then empty.
bool openTextureArchive(const std::uint8_t* data, std::size_t size, const std::uint32_t key[4],
                        TextureArchiveStream& stream, std::string* error = nullptr);

// Inflates the first headBytes (at most the PNG's size) of an opened stream into head, which
// is cheap and catches a wrong key. False, with the same reason as a full inflate, when the
// stream is damaged that early.
bool inflateTextureArchiveHead(const TextureArchiveStream& stream, std::size_t headBytes,
                               std::vector<std::uint8_t>& head, std::string* error = nullptr);

// Inflates a whole opened stream into the PNG bytes it holds. False, with png empty and a
// short reason in *error, on a damaged stream or a wrong key.
bool inflateTextureArchive(const TextureArchiveStream& stream, std::vector<std::uint8_t>& png,
                           std::string* error = nullptr);

// Decodes an archive into the PNG bytes it holds. Answers false with a short reason in
// *error (when given) on a bad magic, version, size, key or stream; png is then empty.
bool decodeTextureArchive(const std::uint8_t* data, std::size_t size, const std::uint32_t key[4],
                          std::vector<std::uint8_t>& png, std::string* error = nullptr);

} // namespace engine
