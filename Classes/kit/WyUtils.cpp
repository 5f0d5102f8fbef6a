/*
 * Turns amounts, durations and numbered templates into display text, cuts and replaces strings,
 * and wraps clock, file and path access. The functions keep no state of their own between calls.
 * Those that return a C string build it in a local buffer or string and hand it to pooled, whose
 * pool object keeps the characters alive after the return.
 */
#include "kit/WyUtils.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/StringRef.h"
#include "engine/platform/Clock.h"
#include "shell/WyPlatform.h"

namespace {

const char* pooled(std::string text) {
    return engine::StringRef::create(std::move(text))->getCString();
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

// Works on the rounded decimal digits, not by division, so the decimals are cut and not rounded:
// 1234567 has seven digits, k is 1, and the result is "1.23M". The buffer has room for the 309
// digits of the largest double. Above twelve digits the unit stays T and the whole part grows, so
// 1e15 gives "1000T".
std::string RkGetFormatNumber(double x) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0lf", x);
    std::string t = buf;
    std::size_t n = t.size();
    // Infinities and not-a-number have no digits to shorten.
    if (n <= 3 || !std::isfinite(x)) return t;

    std::size_t k;
    const char* unit;
    if (n <= 6) {
        k = n - 3;
        unit = "K";
    } else if (n <= 9) {
        k = n - 6;
        unit = "M";
    } else if (n <= 12) {
        k = n - 9;
        unit = "B";
    } else {
        k = n - 12;
        unit = "T";
    }
    std::string w = t.substr(0, k);
    // At least three digits follow position k in each branch, so there are two to take here.
    std::string f = t.substr(k, 2);
    if (f == "00") return w + unit;
    // Drops a trailing zero only: 1500 gives "1.5K", while 1050 keeps its inner zero as "1.05K".
    if (f[1] == '0') return w + "." + f[0] + unit;
    return w + "." + f + unit;
}

const char* RkStringFromInteger(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%i", value);
    return pooled(buf);
}

const char* WyStringFromSecondsClockStyle(unsigned seconds) {
    // 3605 splits into 1, 0 and 5 and gives "01:00:05"; 65 gives "1:05", because minutes below ten
    // are padded only when hours are shown.
    unsigned h = seconds / 3600;
    unsigned m = (seconds % 3600) / 60;
    unsigned c = seconds % 60;
    char buf[32];
    if (h > 0) {
        std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", h, m, c);
    } else if (m > 9) {
        std::snprintf(buf, sizeof buf, "%02u:%02u", m, c);
    } else if (m > 0) {
        std::snprintf(buf, sizeof buf, "%01u:%02u", m, c);
    } else if (c < 10) {
        std::snprintf(buf, sizeof buf, "%01u", c);
    } else {
        std::snprintf(buf, sizeof buf, "%02u", c);
    }
    return pooled(buf);
}

const char* WyStringFromFormat(const char* format, ...) {
    std::string text = format ? format : "";
    va_list args;
    va_start(args, format);
    for (unsigned i = 1; i <= 10; ++i) {
        const char* argument = va_arg(args, const char*);
        if (!argument) break;
        char placeholder[16];
        std::snprintf(placeholder, sizeof placeholder, "@%u", i);
        // Numbers must run without a gap: for "@1 @3" with three arguments, the second round finds
        // no "@2", stops, and leaves "@3" in the text.
        if (!WyStringReplace(text, placeholder, argument)) break;
    }
    va_end(args);
    return pooled(text);
}

bool WyStringReplace(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would match everywhere forever.
    if (from.empty()) return false;
    bool replaced = false;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Jumping over the inserted text is what ends the loop when to contains from, as in
        // replacing "a" by "aa".
        pos += to.size();
        replaced = true;
    }
    return replaced;
}

// With a separator, neighbours leave empty pieces: "a,b,,c" gives "a", "b", "" and "c". With
// maxCuts 1 it gives "a" and "b,,c".
std::vector<std::string> WySplit(const std::string& text, const std::string& separator, int maxCuts) {
    std::vector<std::string> pieces;
    int cuts = 0;
    auto mayCut = [&] { return maxCuts <= 0 || cuts < maxCuts; };
    std::size_t start = 0;
    if (!separator.empty()) {
        std::size_t pos;
        while (mayCut() && (pos = text.find(separator, start)) != std::string::npos) {
            pieces.push_back(text.substr(start, pos - start));
            start = pos + separator.size();
            ++cuts;
        }
    } else {
        std::size_t i = 0;
        while (i < text.size() && mayCut()) {
            if (!isBlank(text[i])) {
                ++i;
                continue;
            }
            // Leading blanks give no empty piece and use up no cut.
            if (i > start) {
                pieces.push_back(text.substr(start, i - start));
                ++cuts;
            }
            while (i < text.size() && isBlank(text[i]))
                ++i;
            start = i;
        }
    }
    // The rest is added even when empty, so the result has at least one piece; in blank mode "a b
    // " ends with an empty one.
    pieces.push_back(text.substr(start));
    return pieces;
}

// Compares as numbers, so "10" comes before "9"; text without a leading number counts as 0. The
// strict comparison is false for equal keys, as std::sort requires.
bool weaponKeySortFunC(const std::string& a, const std::string& b) {
    return std::atoi(a.c_str()) > std::atoi(b.c_str());
}

std::int64_t getCurrentSecTime() {
    std::tm local = engine::Clock::localTime(engine::Clock::now());
    return static_cast<std::int64_t>(engine::Clock::fromLocalTime(local));
}

std::int64_t getTodayZeroTime() {
    std::tm local = engine::Clock::localTime(engine::Clock::now());
    // Clearing the local calendar fields, instead of rounding the epoch seconds down, puts the
    // start of the day at local and not UTC midnight.
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    return static_cast<std::int64_t>(engine::Clock::fromLocalTime(local));
}

// Absolute differences fold all four quadrants together, so the caller has to work out the side
// and sign itself.
float getRotationAngle(const engine::Point& a, const engine::Point& b) {
    float dx = std::fabs(a.x - b.x);
    float dy = std::fabs(a.y - b.y);
    // Both differences zero: no direction; 0 keeps bullets and shooters upright instead of NaN.
    if (dx == 0.0f && dy == 0.0f) return 0.0f;
    // For a horizontal line dy is 0 and the quotient infinite; its arctangent is a quarter turn,
    // which the 3.14 below makes about 90.05 degrees.
    float quotient = dx / dy;
    float product = static_cast<float>(std::atan(static_cast<double>(quotient))) * 180.0f;
    return static_cast<float>(product / 3.14);
}

unsigned char* WyFileRead(const char* path, unsigned long* size) {
    if (size) *size = 0;
    if (!path) return nullptr;
    FILE* file = std::fopen(path, "r");
    if (!file) return nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    // An empty file still gives a non-null buffer to free. No terminator is added, so callers must
    // go by the size.
    unsigned char* buffer = new unsigned char[static_cast<std::size_t>(length)]();
    std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(length), file);
    std::fclose(file);
    // A file that shrank while being read: report what was actually read, never stale bytes.
    if (size) *size = static_cast<unsigned long>(got);
    return buffer;
}

bool WyFileWrite(const char* path, const char* data, unsigned long length) {
    if (!path) return false;
    FILE* file = std::fopen(path, "w");
    if (!file) return false;
    std::size_t written = length ? std::fwrite(data, 1, length, file) : 0;
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    bool closed = std::fclose(file) == 0;
    return written == length && closed;
}

std::string WyPathJoin(const std::string& a, const std::string& b) {
    if (!a.empty() && a.back() == '/') return a + b;
    return a + "/" + b;
}

std::string WyGetDirectoryFromPath(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    // "/x" gives an empty text, since the slash itself is cut off too.
    return path.substr(0, slash);
}

bool WyPathExists(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool WyPathCreate(const std::string& path) {
    return cpCallJavaSimple("MKDir", path) == "true";
}
