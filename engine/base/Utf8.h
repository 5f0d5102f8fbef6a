#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The engine's one reading of UTF-8 text, for labels and for Java strings alike. Malformed input
// never fails: each byte of a sequence that is not well formed (a bad lead or trail byte, a
// sequence cut short, an overlong form, an encoded surrogate, a value above U+10FFFF) becomes
// U+FFFD, and decoding goes on with the next byte.
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// The code points of the text.
std::vector<std::uint32_t> decodeUtf8(const std::string& text);

// Between UTF-8 and UTF-16 (as Java strings hold text). A lone surrogate in UTF-16 becomes U+FFFD.
std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const std::u16string& utf16);

} // namespace engine
