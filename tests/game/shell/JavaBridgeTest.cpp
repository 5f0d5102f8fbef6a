/*
 * Tests the bridge that lets game code call methods registered under a class name, a method name
 * and a signature, and the text conversion between UTF-8 and UTF-16. The registry is shared by the
 * whole process, so the tests that register methods also remove them before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/platform/JavaBridge.h"

namespace {

using engine::JavaBridge;

TEST(JavaBridge, RegisteredNativeIsFoundByClassMethodAndSignature) {
    JavaBridge::registerStaticMethod("a/B", "m", JavaBridge::kStringStringToString,
                                     [](const std::string& x, const std::string& y) { return x + "+" + y; });
    // The stale text shows that the call really writes the reply. The misses below need it too: a
    // failed call must return false and also empty the string.
    std::string reply = "stale";
    EXPECT_TRUE(JavaBridge::callStaticStringMethod("a/B", "m", "1", "2", &reply));
    EXPECT_EQ(reply, "1+2");
    EXPECT_TRUE(JavaBridge::hasStaticMethod("a/B", "m", JavaBridge::kStringStringToString));
    // The signature is part of the key, so the right class and method with another signature is
    // still a miss.
    EXPECT_FALSE(JavaBridge::hasStaticMethod("a/B", "m", "()V"));

    // Wrong class, wrong method, then empty names.
    const char* const misses[][2] = {{"a/C", "m"}, {"a/B", "n"}, {"", ""}};
    for (const auto& miss : misses) {
        reply = "stale";
        EXPECT_FALSE(JavaBridge::callStaticStringMethod(miss[0], miss[1], "1", "2", &reply)) << miss[0];
        EXPECT_EQ(reply, "");
    }
    JavaBridge::unregisterStaticMethod("a/B", "m", JavaBridge::kStringStringToString);
    EXPECT_FALSE(JavaBridge::callStaticStringMethod("a/B", "m", "1", "2", &reply));
}

TEST(JavaBridge, NativeMayCallTheBridgeAgainAndRunsOnTheCallersThread) {
    JavaBridge::registerStaticMethod("a/B", "inner", JavaBridge::kStringStringToString,
                                     [](const std::string& x, const std::string&) { return "<" + x + ">"; });
    JavaBridge::registerStaticMethod("a/B", "outer", JavaBridge::kStringStringToString,
                                     [](const std::string& x, const std::string&) {
                                         std::string inner;
                                         // The bridge is entered again while it is still running
                                         // "outer". A plain lock held during the native call would
                                         // hang here.
                                         JavaBridge::callStaticStringMethod("a/B", "inner", x, "", &inner);
                                         return inner;
                                     });
    std::string reply;
    std::thread other([&] { JavaBridge::callStaticStringMethod("a/B", "outer", "x", "", &reply); });
    // The reply is written on the other thread, so it may be read only after the join. The "x"
    // passes through "outer" to "inner" and comes back as "<x>".
    other.join();
    EXPECT_EQ(reply, "<x>");
    JavaBridge::unregisterAllStaticMethods();
}

TEST(JavaBridge, Utf8AndUtf16RoundTripAndRepairMalformedInput) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
        std::string back; // utf8 after a round trip
    };
    // For well-formed text the round trip returns the input. In malformed text each undecodable
    // byte becomes one U+FFFD: "x\xE2\x82" turns into x and two replacements, and each of these is
    // three bytes on the way back. The case with a zero byte passes its length, as the string
    // would otherwise end at the zero.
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
    // 0xD800 is the first half of a pair with no second half, so it has no UTF-8 form and is
    // replaced as well.
    EXPECT_EQ(engine::utf16ToUtf8(std::u16string(1, static_cast<char16_t>(0xD800))), "\xEF\xBF\xBD")
        << "a lone surrogate from Java";
}

} // namespace
