#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"

namespace {

// Labels and Java strings read text the same way: every byte of a malformed sequence is one U+FFFD,
// and what follows it still decodes.
TEST(Utf8, DecodesCodePointsAndReplacesEachMalformedByte) {
    constexpr std::uint32_t R = engine::kReplacementCharacter;
    struct Case {
        std::string text;
        std::vector<std::uint32_t> points;
    };
    const Case cases[] = {
        {"", {}},
        {"A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0x41, 0xE9, 0x20AC, 0x1F600}},
        {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"\xC0\x80z", {R, R, 'z'}},         // overlong NUL
        {"\xE0\x80\xAF", {R, R, R}},        // overlong slash
        {"\xED\xA0\x80", {R, R, R}},        // encoded surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}}, // above U+10FFFF
        {"\x80\xBF"
         "a",
         {R, R, 'a'}},                             // trail bytes without a lead
        {"\xF8\x88\x80\x80\x80", {R, R, R, R, R}}, // five-byte form
        {"\xE2\x82", {R, R}},                      // cut short at the end
        {"\xE2(\xA1", {R, '(', R}},                // cut short by a plain byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::decodeUtf8(c.text), c.points) << c.text;
}

TEST(Utf8, Utf16RoundTripRepairsMalformedInput) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
        std::string back; // utf8 after a round trip
    };
    const Case cases[] = {
        {"plain", u"plain", "plain"},
        {"caf\xC3\xA9", u"caf\u00E9", "caf\xC3\xA9"},
        {"\xE2\x82\xAC", u"\u20AC", "\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"}, // a surrogate pair, not six bytes
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"\xFF", u"\uFFFD", "\xEF\xBF\xBD"},
        {"\xC3", u"\uFFFD", "\xEF\xBF\xBD"},                                             // cut short
        {"\xC0\x80", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},                       // overlong NUL
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // encoded surrogate
        {"x\xE2\x82", u"x\uFFFD\uFFFD", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(engine::utf16ToUtf8(engine::utf8ToUtf16(c.utf8)), c.back) << c.utf8;
    }
    EXPECT_EQ(engine::utf16ToUtf8(std::u16string(1, static_cast<char16_t>(0xD800))), "\xEF\xBF\xBD")
        << "a lone surrogate from Java";
}

} // namespace
