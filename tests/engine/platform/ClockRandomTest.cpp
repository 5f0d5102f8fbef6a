/*
 * Exercises the process-wide Clock and Random. Offset, fixed time and seed outlive a test, so the
 * tests that set them put them back at their end. The clock tests pin the time and compare exact
 * sums, or bracket the running system time between two readings; the random tests use fixed seeds
 * so that a run repeats.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "TimeZone.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"

namespace {

using engine::Clock;
using engine::Random;

// The system time in whole seconds as the clock reads it. Not std::time: that one reads a coarse
// clock, a few milliseconds behind at each turn of a second.
std::time_t systemSeconds() {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

TEST(ClockTest, OffsetAndFixedTime) {
    std::time_t before = systemSeconds();
    Clock::setOffset(3600);
    std::time_t shifted = Clock::now();
    EXPECT_GE(shifted, before + 3600);
    EXPECT_LE(shifted, systemSeconds() + 3600);
    Clock::setFixedTime(1000000);
    // The offset applies to a fixed time too: 1000000 + 3600.
    EXPECT_EQ(Clock::now(), 1003600);
    EXPECT_DOUBLE_EQ(Clock::nowSeconds(), 1003600.0);
    Clock::setOffset(-1.5);
    EXPECT_DOUBLE_EQ(Clock::nowSeconds(), 999998.5);
    Clock::clearFixedTime();
    Clock::setOffset(0);
    EXPECT_NEAR(static_cast<double>(Clock::now()), static_cast<double>(std::time(nullptr)), 1.0);
}

TEST(ClockTest, FixedSecondsKeepTheirFraction) {
    // A clock counted in frames: whole seconds are the truncated sum, as with the system time.
    const struct {
        // The sum is truncated, not its parts: 1000.75 + 0.5 = 1001.25 gives 1001, while 1000.25 -
        // 0.5 = 999.75 gives 999.
        double fixed;
        double offset;
        std::time_t now;
    } cases[] = {{1000.75, 0, 1000},
                 {1000.75, 0.5, 1001},
                 {1000.75, -0.5, 1000},
                 {1000.25, -0.5, 999},
                 {1000.0 + 59.0 / 60.0, 0, 1000},
                 {1000.0 + 60.0 / 60.0, 0, 1001}};
    for (const auto& c : cases) {
        Clock::setOffset(c.offset);
        Clock::setFixedSeconds(c.fixed);
        EXPECT_EQ(Clock::now(), c.now) << c.fixed << " + " << c.offset;
        EXPECT_DOUBLE_EQ(Clock::nowSeconds(), c.fixed + c.offset);
        EXPECT_TRUE(Clock::hasFixedTime());
    }
    // The whole-second form keeps its own arithmetic.
    Clock::setFixedTime(1000);
    EXPECT_EQ(Clock::now(), 1000);
    Clock::clearFixedTime();
    Clock::setOffset(0);
}

TEST(ClockTest, LocalCalendarFollowsTz) {
    struct Case {
        // POSIX zone strings count hours west of UTC, so the sign looks reversed: "UTC-3" is three
        // hours ahead and turns 23:30 into 02:30 of the next day, "UTC+5" turns it into 18:30.
        const char* tz;
        int hour;
    } cases[] = {{"UTC", 23}, {"UTC-3", 2}, {"UTC+5", 18}};
    testing_support::TimeZone zone;
    for (const Case& c : cases) {
        zone.set(c.tz);
        std::tm local = Clock::localTime(1798070400 - 1800); // 2026-12-23 23:30 UTC
        EXPECT_EQ(local.tm_hour, c.hour) << c.tz;
        EXPECT_EQ(Clock::fromLocalTime(local), 1798070400 - 1800) << c.tz;
    }
}

TEST(RandomTest, SeededRunsReplay) {
    Random::seed(42);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 16; ++i)
        first.push_back(Random::next32());
    // Seeding again with the same value must restart the sequence from its first number.
    Random::seed(42);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Random::next32(), first[i]);
    Random::seed(43);
    EXPECT_NE(Random::next32(), first[0]);
    Random::unseed();
    EXPECT_FALSE(Random::isSeeded());
}

TEST(RandomTest, RangesStayInBounds) {
    Random::seed(7);
    struct Case {
        // Includes a single value, a reversed pair, which must answer lo, and the full int range,
        // whose width does not fit an int.
        int lo, hi;
    } cases[] = {{0, 0}, {0, 1}, {-5, 5}, {10, 3}, {INT32_MIN, INT32_MAX}};
    for (const Case& c : cases) {
        bool sawLo = false, sawHi = false;
        for (int i = 0; i < 2000; ++i) {
            int v = Random::intInRange(c.lo, c.hi);
            if (c.hi <= c.lo) {
                ASSERT_EQ(v, c.lo);
                continue;
            }
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            sawLo |= v == c.lo;
            sawHi |= v == c.hi;
        }
        // Only narrow ranges can be expected to hit both ends in 2000 draws. The subtraction is
        // done in long long because INT32_MAX - INT32_MIN is 4294967295.
        if (c.hi > c.lo && static_cast<long long>(c.hi) - c.lo < 20) {
            EXPECT_TRUE(sawLo && sawHi) << c.lo << ".." << c.hi;
        }
    }
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is exclusive, except that an empty range answers its single value, as
        // checked after the loop.
        float f = Random::uniform(-1.0f, 2.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LT(f, 2.0f);
    }
    EXPECT_EQ(Random::uniform(3.0f, 3.0f), 3.0f);
    Random::unseed();
}

} // namespace
