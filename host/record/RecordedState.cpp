/*
 * Writes, reads and compares the state line of a recording. A single table, kFields, gives each
 * field its name and kind of value, and the functions that go over the fields use it. parseState
 * splits the words, looks each name up and passes the value through canonical, so text typed by
 * hand ends in the form the game's own snapshot has. stateDifference can then compare plain
 * strings.
 */
#include "host/record/RecordedState.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "host/record/RecordingFile.h"

namespace host {
namespace recording {

namespace {

// Decides what canonical accepts. The order must match the texts in kindText, which are picked by
// number.
enum class Kind { Whole, Count, Real, Digest, Names };

struct FieldSpec {
    const char* name;
    Kind kind;
};

// Indexed by StateField, so the order must be that of the enum; a field moved in one alone would
// be written under another's name.
constexpr FieldSpec kFields[kStateFieldCount] = {
    {"stage", Kind::Whole},   {"gold", Kind::Real},    {"diamond", Kind::Real}, {"save", Kind::Digest},
    {"screens", Kind::Names}, {"battle", Kind::Whole}, {"hp", Kind::Real},      {"ammo", Kind::Whole},
    {"flying", Kind::Count},  {"coins", Kind::Real},   {"random", Kind::Count},
};

// Far longer than any stack of screens and popups; keeps a damaged line from filling messages.
constexpr std::size_t kMaxNamesLength = 400;

// What a value of each kind must be, for the message that refuses one.
const char* kindText(Kind kind) {
    static const char* const texts[] = {"a whole number", "a whole number, 0 or more", "a number",
                                        "1 to 16 hexadecimal digits", "names without spaces"};
    return texts[std::size_t(kind)];
}

// Reads the whole text as a T and writes it back, so "007" becomes "7". Trailing characters, a
// leading plus and numbers too large for T are refused; with an unsigned T so is "-1".
template <class T> bool wholeText(const std::string& text, std::string* out) {
    T value{};
    const char* end = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(text.data(), end, value);
    if (text.empty() || r.ec != std::errc() || r.ptr != end) return false;
    *out = std::to_string(value);
    return true;
}

// The value in the form stateText writes; false when it is not one of the field's kind.
bool canonical(Kind kind, const std::string& text, std::string* out) {
    if (text == "-") {
        *out = text;
        return true;
    }
    switch (kind) {
    case Kind::Whole:
        return wholeText<long long>(text, out);
    case Kind::Count:
        return wholeText<unsigned long long>(text, out);
    case Kind::Real: {
        // The three words stateNumber writes for values that are not finite are taken as they
        // stand, before readNumber sees them.
        if (text == "nan" || text == "inf" || text == "-inf") {
            *out = text;
            return true;
        }
        double value = 0.0;
        if (!readNumber(text, &value)) return false;
        *out = stateNumber(value);
        return true;
    }
    case Kind::Digest:
        if (text.empty() || text.size() > 16) return false;
        out->clear();
        for (char c : text) {
            // Folding to lower case lets 3F9A compare equal to 3f9a.
            if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
            *out += c;
        }
        return true;
    case Kind::Names:
        if (text.empty() || text.size() > kMaxNamesLength) return false;
        for (char c : text)
            if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) return false;
        *out = text;
        return true;
    }
    return false;
}

// Keeps an echoed word on one line and short.
std::string shown(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 40))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    // A text of 41 characters is cut to 40 and "..." added.
    return text.size() > 40 ? out + "..." : out;
}

} // namespace

const char* stateFieldName(StateField field) {
    return kFields[std::size_t(field)].name;
}

std::string stateNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return numberText(value);
}

std::string stateText(const State& state) {
    std::string text;
    for (std::size_t i = 0; i < kStateFieldCount; ++i) {
        // An empty value was not given, so its name is left out rather than written as "hp=".
        if (state.values[i].empty()) continue;
        if (!text.empty()) text += ' ';
        text += std::string(kFields[i].name) + "=" + state.values[i];
    }
    return text;
}

bool parseState(const std::string& words, State* out, std::string* why) {
    // Filled apart, so *out stays as it was when a later word is refused.
    State read;
    std::size_t at = 0;
    bool any = false;
    while (at < words.size()) {
        if (words[at] == ' ' || words[at] == '\t') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < words.size() && words[end] != ' ' && words[end] != '\t')
            ++end;
        const std::string word = words.substr(at, end - at);
        at = end;
        const std::size_t equals = word.find('=');
        // Without '=' this is the whole word, and the check below refuses it even if it is a known
        // name.
        const std::string name = word.substr(0, equals);
        std::size_t field = 0;
        while (field < kStateFieldCount && name != kFields[field].name)
            ++field;
        if (equals == std::string::npos || field == kStateFieldCount) {
            std::string names;
            for (const FieldSpec& spec : kFields)
                names += std::string(names.empty() ? "" : ", ") + spec.name;
            *why = "unknown state value '" + shown(word) + "' (name=value with the names " + names + ")";
            return false;
        }
        // canonical never leaves an accepted value empty, so a filled slot means the name came
        // before.
        if (!read.values[field].empty()) {
            *why = "a second " + name + " in the state";
            return false;
        }
        const std::string value = word.substr(equals + 1);
        if (!canonical(kFields[field].kind, value, &read.values[field])) {
            *why = "the state's " + name + " must be " + kindText(kFields[field].kind) + " or -, not '" +
                   shown(value) + "'";
            return false;
        }
        any = true;
    }
    if (!any) {
        *why = "the state line has no values";
        return false;
    }
    *out = std::move(read);
    return true;
}

std::string stateDifference(const State& recorded, const State& now) {
    std::string text;
    for (std::size_t i = 0; i < kStateFieldCount; ++i) {
        // Fields the recording left out are skipped. With hp=0 recorded and no battle now, the
        // text is "hp -, recorded 0".
        if (recorded.values[i].empty() || recorded.values[i] == now.values[i]) continue;
        if (!text.empty()) text += "; ";
        text += std::string(kFields[i].name) + " " + now.values[i] + ", recorded " + recorded.values[i];
    }
    return text;
}

} // namespace recording
} // namespace host
