/*
 * Answers the time from the system clock or from a fixed value, with g_offset added to either. The
 * two fixed setters replace each other, the last call winning, and clearFixedTime leaves the
 * offset in force.
 */
#include "engine/platform/Clock.h"

#include <chrono>

namespace engine {

namespace {
double g_offset = 0;
bool g_fixed = false;
// setFixedTime keeps whole seconds apart from the offset; setFixedSeconds adds them first.
bool g_fixedWhole = true;
std::time_t g_fixedTime = 0;
double g_fixedSeconds = 0;
} // namespace

double Clock::nowSeconds() {
    double base;
    if (g_fixed) {
        base = g_fixedWhole ? static_cast<double>(g_fixedTime) : g_fixedSeconds;
    } else {
        auto since = std::chrono::system_clock::now().time_since_epoch();
        base = std::chrono::duration<double>(since).count();
    }
    return base + g_offset;
}

std::time_t Clock::now() {
    // The offset is cut toward zero on its own here: fixed at 100 with offset -0.5 this answers
    // 100, while setFixedSeconds(100) would give 99.
    if (g_fixed && g_fixedWhole) return g_fixedTime + static_cast<std::time_t>(g_offset);
    return static_cast<std::time_t>(nowSeconds());
}

void Clock::setOffset(double seconds) {
    g_offset = seconds;
}
double Clock::getOffset() {
    return g_offset;
}

void Clock::setFixedTime(std::time_t t) {
    g_fixed = true;
    g_fixedWhole = true;
    g_fixedTime = t;
}
void Clock::setFixedSeconds(double seconds) {
    g_fixed = true;
    g_fixedWhole = false;
    g_fixedSeconds = seconds;
}
void Clock::clearFixedTime() {
    g_fixed = false;
}
bool Clock::hasFixedTime() {
    return g_fixed;
}

std::tm Clock::localTime(std::time_t t) {
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

// Works on a copy, so the normalised fields don't reach the caller. The tm_isdst passed in affects
// the result.
std::time_t Clock::fromLocalTime(std::tm calendar) {
    return std::mktime(&calendar);
}

} // namespace engine
