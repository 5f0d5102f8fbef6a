/*
 * Parses JSON text and reads values from it without assuming their shape. Exceptions from the
 * reader become a result code, and a failed lookup yields one shared null value that the
 * converters turn into a default. Lookups and conversions can therefore be chained with no checks
 * between them.
 */
#include "data/JsonRead.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

namespace jsonread {

namespace {
const Json::Value& nullValue() {
    static const Json::Value value;
    return value;
}
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
} // namespace

Parsed parse(const std::string& text, Json::Value& out, bool collectComments, std::string* why) {
    Json::Reader reader;
    Json::Value parsed;
    // The reader throws past its nesting limit; such a text is no document we can use.
    try {
        const bool ok = reader.parse(text, parsed, collectComments);
        out = parsed;
        if (ok) return Parsed::Ok;
        if (why) *why = oneLine(reader.getFormattedErrorMessages());
        return Parsed::Invalid;
    } catch (const std::exception& e) {
        out = Json::Value();
        const std::string what = e.what();
        if (why) *why = what.find("stackLimit") != std::string::npos ? "nested too deeply" : oneLine(what);
        return Parsed::Unreadable;
    }
}

const Json::Value& member(const Json::Value& object, const char* key) {
    if (!object.isObject() || !key) return nullValue();
    // find adds nothing when the key is absent. The reference handed back points into object
    // itself, so it lasts no longer than that member does.
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : nullValue();
}

const Json::Value& byId(const Json::Value& object, int id) {
    return member(object, std::to_string(id).c_str());
}

int toInt(const Json::Value& v) {
    if (v.isBool()) return v.asBool() ? 1 : 0;
    if (!v.isNumeric()) return 0;
    if (v.isInt()) return v.asInt();
    double d = v.asDouble();
    // NaN would fail both comparisons below, and casting it or an out-of-range double to int is
    // undefined, so these tests precede the cast. 3000000000 gives 2147483647, and 3.7 is cut to
    // 3.
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

double toDouble(const Json::Value& v) {
    if (v.isBool()) return v.asBool() ? 1.0 : 0.0;
    if (!v.isNumeric()) return 0.0;
    return v.asDouble();
}

bool toBool(const Json::Value& v) {
    if (v.isBool()) return v.asBool();
    if (v.isNumeric()) return v.asDouble() != 0.0;
    return false;
}

const char* toCString(const Json::Value& v) {
    return v.isString() ? v.asCString() : nullptr;
}

void clampValue(Json::Value& value, int low, int high) {
    const int read = toInt(value);
    const int kept = std::min(std::max(read, low), high);
    if (kept != read) value = kept;
}

void clampMember(Json::Value& doc, const char* key, int low, int high) {
    // Without the isMember test, operator[] would insert the absent key as a null member.
    if (!doc.isObject() || !doc.isMember(key)) return;
    clampValue(doc[key], low, high);
}

} // namespace jsonread
