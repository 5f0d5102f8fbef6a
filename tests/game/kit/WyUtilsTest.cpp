/*
 * Pins down the helper functions for texts, splitting, time, angles, paths and files, mostly with
 * tables of inputs and exact results. Many text helpers return pointers whose storage belongs to
 * the autorelease pool, so such a result must be used before the pool is cleared. Time is read
 * from a clock that tests can fix, and directory creation is passed to a host method that a test
 * can register. The fixture's tear-down resets the pool and the clock, which the tests share.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TimeZone.h"
#include "engine/base/Ref.h"
#include "engine/platform/Clock.h"
#include "engine/platform/JavaBridge.h"
#include "kit/WyUtils.h"
#include "shell/WyPlatform.h"

namespace {

class WyUtilsTest : public ::testing::Test {
protected:
    // Runs even after a fatal assertion, so a fixed time or pooled texts cannot leak into the next
    // test.
    void TearDown() override {
        engine::AutoreleasePool::getInstance()->clear();
        engine::Clock::clearFixedTime();
    }
};

// Below a thousand the value is rounded to a whole number, with 2.5 going to the even 2. Above
// that it is cut, not rounded, to two decimals and loses trailing zeros: 1999999 gives 1.99M and
// 1005 gives 1K. Rounding comes before the unit is chosen, so 999.5 becomes 1K. T is the largest
// unit, so 1.5e18 keeps a long number in front of it.
TEST_F(WyUtilsTest, FormatNumber) {
    struct Case {
        double x;
        const char* text;
    } cases[] = {
        {0, "0"},
        {2.5, "2"},
        {999, "999"},
        {999.4, "999"},
        {999.5, "1K"},
        {1000, "1K"},
        {1005, "1K"},
        {1050, "1.05K"},
        {1200, "1.2K"},
        {1234, "1.23K"},
        {939.9999976158142, "940"},
        {999999, "999.99K"},
        {1234567, "1.23M"},
        {1999999, "1.99M"},
        {12345678901.0, "12.34B"},
        {1234567890123.0, "1.23T"},
        {1.5e18, "1500000T"},
        {-1234, "-1.23K"},
        {-12, "-12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RkGetFormatNumber(c.x), c.text) << c.x;
    EXPECT_EQ(RkGetFormatNumber(INFINITY), "inf");
    EXPECT_EQ(RkGetFormatNumber(-INFINITY), "-inf");
}

TEST_F(WyUtilsTest, IntegerAndClockTexts) {
    EXPECT_STREQ(RkStringFromInteger(0), "0");
    EXPECT_STREQ(RkStringFromInteger(-42), "-42");
    EXPECT_STREQ(RkStringFromInteger(2147483647), "2147483647");
    // The layout depends on size: bare seconds below 60, unpadded minutes below 3600, then padded
    // hours. 3725 is 1 h, 2 min and 5 s, giving 01:02:05. Hours do not wrap into days, so 90000
    // gives 25.
    struct Case {
        unsigned s;
        const char* text;
    } cases[] = {{0, "0"},           {5, "5"},           {42, "42"},         {59, "59"},
                 {60, "1:00"},       {65, "1:05"},       {615, "10:15"},     {3599, "59:59"},
                 {3600, "01:00:00"}, {3725, "01:02:05"}, {90000, "25:00:00"}};
    for (const Case& c : cases)
        EXPECT_STREQ(WyStringFromSecondsClockStyle(c.s), c.text) << c.s;
}

// Pooled texts stay valid until the pool drains, however many are made meanwhile.
TEST_F(WyUtilsTest, PooledTextsLiveUntilTheDrain) {
    const char* first = RkStringFromInteger(1234);
    for (int i = 0; i < 1000; ++i)
        RkStringFromInteger(i);
    EXPECT_STREQ(first, "1234");
    std::size_t queued = engine::AutoreleasePool::getInstance()->size();
    // The first text plus the 1000 from the loop. Once the pool is cleared below, first dangles
    // and must not be read.
    EXPECT_GE(queued, 1001u);
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(engine::AutoreleasePool::getInstance()->size(), 0u);
}

// The argument list ends with nullptr, and @n stands for the n-th text before it. Inserted text is
// not searched again, so an argument that itself contains @1 comes out unchanged.
TEST_F(WyUtilsTest, FormatAndReplace) {
    EXPECT_STREQ(WyStringFromFormat("gold +@1%", "15", nullptr), "gold +15%");
    EXPECT_STREQ(WyStringFromFormat("@2 then @1 and @1", "a", "b", nullptr), "b then a and a");
    EXPECT_STREQ(WyStringFromFormat("no placeholder", "a", nullptr), "no placeholder");
    // Stops at the first placeholder that is missing: @3 is never looked at.
    EXPECT_STREQ(WyStringFromFormat("@1 @3", "x", "y", "z", nullptr), "x @3");
    EXPECT_STREQ(WyStringFromFormat("@1@1", "@1", nullptr), "@1@1");

    // Replacement works in place and returns whether anything changed. An empty search text counts
    // as not found, since it would otherwise match at every position.
    struct Case {
        const char *text, *from, *to, *result;
        bool replaced;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa", true}, // never rescans its own output
        {"abcabc", "bc", "", "aa", true},   {"abc", "x", "y", "abc", false},
        {"abc", "", "y", "abc", false},     {"", "a", "b", "", false},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(WyStringReplace(text, c.from, c.to), c.replaced) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

// The limit counts cuts, not pieces, and 0 means no limit: one cut of a,b,c leaves b,c whole. An
// empty separator splits at runs of whitespace, where leading space is dropped but trailing space
// adds one empty piece. Empty or blank text still gives one empty piece, so the result is never an
// empty list here.
TEST_F(WyUtilsTest, Split) {
    using V = std::vector<std::string>;
    struct Case {
        const char *text, *sep;
        int max;
        V pieces;
    } cases[] = {
        {"a,,b", ",", 0, {"a", "", "b"}},
        {"a,b,c", ",", 1, {"a", "b,c"}},
        {"a,b,", ",", 0, {"a", "b", ""}},
        {",", ",", 0, {"", ""}},
        {"", ",", 0, {""}},
        {"a<>b<>c", "<>", 0, {"a", "b", "c"}},
        {"  a \t b\n\nc  ", "", 0, {"a", "b", "c", ""}},
        {"a b c", "", 1, {"a", "b c"}},
        {"a b c", "", 2, {"a", "b", "c"}},
        {" lead", "", 0, {"lead"}},
        {"", "", 0, {""}},
        {"   ", "", 0, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WySplit(c.text, c.sep, c.max), c.pieces) << '"' << c.text << '"';
}

TEST_F(WyUtilsTest, WeaponKeysSortHighestFirst) {
    EXPECT_TRUE(weaponKeySortFunC("3010", "3002"));
    EXPECT_FALSE(weaponKeySortFunC("3002", "3010"));
    // Equal keys must compare false, because std::sort requires a strict ordering.
    EXPECT_FALSE(weaponKeySortFunC("3002", "3002"));
    std::vector<std::string> keys = {"3002", "3010", "3001", "3100"};
    std::sort(keys.begin(), keys.end(), weaponKeySortFunC);
    EXPECT_EQ(keys, (std::vector<std::string>{"3100", "3010", "3002", "3001"}));
}

TEST_F(WyUtilsTest, TimeStampsInLocalTime) {
    // POSIX zone names count the other way round: UTC-9 is nine hours ahead of UTC. For UTC+12 the
    // local time is 01:05 on the 23rd, so its midnight is 12:00 UTC, which is 1797984000 + 43200 =
    // 1798027200.
    struct Case {
        const char* tz;
        std::int64_t midnight;
    } cases[] = {
        {"UTC", 1797984000},              // 2026-12-23 00:00 UTC
        {"UTC-9", 1797984000 - 9 * 3600}, // already the 23rd there, midnight 9 h earlier
        {"UTC+12", 1798027200},           // 01:05 on the 23rd there
    };
    testing_support::TimeZone zone;
    for (const Case& c : cases) {
        zone.set(c.tz);
        engine::Clock::setFixedTime(1798031101); // 2026-12-23 13:05:01 UTC
        EXPECT_EQ(getCurrentSecTime(), 1798031101) << c.tz;
        EXPECT_EQ(getTodayZeroTime(), c.midnight) << c.tz;
    }
}

// The angle is measured from the vertical, so points above each other give 0 and points at the
// same height about 90. The expected values lie slightly over 45 and 90 and are compared exactly,
// so a more precise conversion to degrees would fail here.
TEST_F(WyUtilsTest, RotationAngle) {
    struct Case {
        engine::Point a, b;
        float angle;
    } cases[] = {
        {{0, 0}, {1, 1}, 45.0228271484375f},
        {{3, 5}, {-7, 5}, 90.045654296875f}, // same height
        {{4, 0}, {4, 10}, 0.0f},
        {{2, 2}, {2, 2}, 0.0f}, // same point: no direction, no NaN
    };
    for (const Case& c : cases) {
        float angle = getRotationAngle(c.a, c.b);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_EQ(angle, c.angle) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    }
}

// Joining adds a slash unless the directory already ends in one, so an empty directory yields a
// path from the root. The directory is what precedes the last slash; a path without a slash comes
// back whole, not empty.
TEST_F(WyUtilsTest, Paths) {
    EXPECT_EQ(WyPathJoin("dir", "f"), "dir/f");
    EXPECT_EQ(WyPathJoin("dir/", "f"), "dir/f");
    EXPECT_EQ(WyPathJoin("", "f"), "/f");
    EXPECT_EQ(WyGetDirectoryFromPath("a/b/c.png"), "a/b");
    EXPECT_EQ(WyGetDirectoryFromPath("c.png"), "c.png");
    EXPECT_EQ(WyGetDirectoryFromPath("/c.png"), "");
}

TEST_F(WyUtilsTest, FileReadAndWrite) {
    testing_support::TempDir dir;
    std::string path = dir.file("data.bin");
    // Holds a nul in the middle, and sizeof also counts the closing one, 28 bytes in all. Code
    // that treated the data as a C string would stop after 17.
    const char content[] = "line one\nline two\0after nul";
    EXPECT_FALSE(WyPathExists(path));
    ASSERT_TRUE(WyFileWrite(path.c_str(), content, sizeof content));
    EXPECT_TRUE(WyPathExists(path));
    unsigned long size = 99;
    unsigned char* data = WyFileRead(path.c_str(), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, sizeof content);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string(content, sizeof content));
    // The buffer from a read belongs to the caller and is freed with delete[].
    delete[] data;

    // A value that cannot be right, so the check below shows that a failed read sets the size to 0
    // itself.
    size = 99;
    EXPECT_EQ(WyFileRead(dir.file("missing").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(WyFileWrite(dir.file("no/such/dir/x").c_str(), "x", 1));
    ASSERT_TRUE(WyFileWrite(path.c_str(), "", 0));
    data = WyFileRead(path.c_str(), &size);
    EXPECT_EQ(size, 0u);
    delete[] data;
}

// Only the exact reply "true" counts as a created directory; no host at all is a failure.
TEST_F(WyUtilsTest, PathCreateAsksTheHost) {
    using engine::JavaBridge;
    EXPECT_FALSE(WyPathCreate("/tmp/x"));
    std::vector<std::string> asked;
    std::string reply;
    // The handler captures asked and reply by reference, so it must be unregistered before they go
    // out of scope.
    JavaBridge::registerStaticMethod(kWyHostClassName, kWyHostInvokeMethod, JavaBridge::kStringStringToString,
                                     [&](const std::string& command, const std::string& argument) {
                                         asked.push_back(command + " " + argument);
                                         return reply;
                                     });
    for (const char* answer : {"true", "false", "", "TRUE", "true "}) {
        reply = answer;
        EXPECT_EQ(WyPathCreate("cache/sheets"), reply == "true") << '"' << answer << '"';
    }
    JavaBridge::unregisterAllStaticMethods();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], "MKDir cache/sheets");
}

} // namespace
