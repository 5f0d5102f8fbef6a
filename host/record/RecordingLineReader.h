#pragma once

// How a recording's lines are read: words, quoted texts, whole numbers, reals and sizes, each
// refused with a reason that names what was expected; and the number texts the writer uses, so that
// what is written reads back exactly.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace host {
namespace recording {

// The largest width or height a recording may name.
constexpr int kMaxSide = 8192;

template <class T> std::string number(T value) {
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

// A real number from its text: digits, a point, a sign and an exponent only (no spaces, no
// hexadecimal, no inf or nan), all of it read. The C library's reading, not <charconv>, which not
// every standard library has for reals; the game never changes the C locale, so the point is '.'.
template <class T> bool parseReal(const std::string& text, T* out) {
    if (text.empty() || text.size() > 40) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    char* end = nullptr;
    // Too small reads as what the type can hold (0 at the least); too large is not finite.
    const T value = std::is_same<T, float>::value ? T(std::strtof(text.c_str(), &end))
                                                  : T(std::strtod(text.c_str(), &end));
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

// The shortest text of at most the type's round-trip digits that reads back to the same value.
template <class T> std::string realText(T value) {
    const int most = std::is_same<T, float>::value ? 9 : 17;
    char text[48];
    for (int digits = 6;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        T back{};
        if (digits >= most || (parseReal(text, &back) && back == value)) break;
    }
    return text;
}

// Reads one line of a recording from the left; the first failure's reason is kept.
class LineReader {
public:
    LineReader(const std::string& line, std::size_t number) : _line(line), _number(number) {}

    bool atEnd();
    // The next word (up to a space) or quoted text; false with the reason at the end of the line.
    bool word(std::string* out, const char* what);
    bool quoted(std::string* out, const char* what);
    // The rest of the line, trimmed.
    std::string rest();
    bool expectEnd();

    template <class T> bool integer(T* out, T min, T max, const char* what) {
        std::string text;
        if (!word(&text, what)) return false;
        T value{};
        const char* end = text.data() + text.size();
        const std::from_chars_result r = std::from_chars(text.data(), end, value);
        if (text.empty() || r.ec != std::errc() || r.ptr != end || value < min || value > max)
            return fail(std::string(what) + " must be a whole number from " + number(min) + " to " +
                        number(max) + ", not '" + printable(text) + "'");
        *out = value;
        return true;
    }
    template <class T> bool real(T* out, T limit, const char* what) {
        std::string text;
        if (!word(&text, what)) return false;
        T value{};
        if (!parseReal(text, &value) || std::fabs(value) > limit)
            return fail(std::string(what) + " must be a number within +-" + realText(limit) + ", not '" +
                        printable(text) + "'");
        *out = value;
        return true;
    }
    // WIDTHxHEIGHT, each 1 to kMaxSide.
    bool size(int* width, int* height);

    bool fail(const std::string& why);
    std::string error() const { return "line " + std::to_string(_number) + ": " + _why; }
    const std::string& why() const { return _why; }

    // Keeps an echoed text on one line and short.
    static std::string printable(const std::string& text);

private:
    static bool hex4(const char* at, unsigned* value);
    void skipSpace();

    const std::string& _line;
    std::size_t _number;
    std::size_t _at = 0;
    std::string _why;
};

} // namespace recording
} // namespace host
