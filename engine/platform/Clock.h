#pragma once

#include <ctime>

namespace engine {

// Wall-clock time for the game: the system time plus an offset (the --clock-offset option, tests),
// or a fixed time set by a test. Local calendar conversions go through the C library and respect TZ.
class Clock {
public:
    // Seconds since the epoch, whole: system time + offset, or the fixed time when one is set.
    static std::time_t now();
    // The same with the fraction of a second.
    static double nowSeconds();

    // Shifts every later answer by seconds (may be negative).
    static void setOffset(double seconds);
    static double getOffset();

    // Freezes now() at t (the offset still applies on top); tests only.
    static void setFixedTime(std::time_t t);
    // Freezes the clock at seconds, fraction kept (the offset still applies on top): a host that
    // counts time in frames sets it before every frame, so a recorded run reads the same times
    // when it is replayed. now() is then the whole part of nowSeconds(), as with the system time.
    static void setFixedSeconds(double seconds);
    static void clearFixedTime();
    static bool hasFixedTime();

    // Local calendar time of t (localtime_r).
    static std::tm localTime(std::time_t t);
    // Seconds since the epoch of a local calendar time (mktime; normalises the fields).
    static std::time_t fromLocalTime(std::tm calendar);
};

} // namespace engine
