#include "engine/base/Utf8.h"

#include <iterator>

#include <utf8cpp/utf8.h>

namespace engine {

namespace {

// Hands each code point of text to emit, a malformed byte as U+FFFD. The library finds where well
// formed text ends; one replacement per byte keeps the count of what was lost visible and
// resynchronises on the next lead byte.
template <typename Emit> void forEachCodePoint(const std::string& text, Emit emit) {
    auto it = text.begin();
    const auto end = text.end();
    while (it != end) {
        const auto bad = utf8::find_invalid(it, end);
        while (it != bad)
            emit(utf8::unchecked::next(it));
        if (it == end) return;
        emit(kReplacementCharacter);
        ++it;
    }
}

} // namespace

std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](std::uint32_t c) { out.push_back(c); });
    return out;
}

std::u16string utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    forEachCodePoint(utf8, [&](std::uint32_t c) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    });
    return out;
}

std::string utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    auto sink = std::back_inserter(out);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        std::uint32_t c = utf16[i];
        const bool lead = c >= 0xD800 && c <= 0xDBFF;
        if (lead && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacementCharacter;
        }
        sink = utf8::unchecked::append(c, sink);
    }
    return out;
}

} // namespace engine
