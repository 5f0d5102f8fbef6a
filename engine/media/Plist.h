#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// A value of an XML property list: dictionaries, arrays, strings, numbers, booleans and data
// (kept as its base64 text). Reads are lenient: a missing key or a wrong kind answers the default.
class PlistValue {
public:
    enum class Kind { None, Dict, Array, String, Real, Integer, Bool };

    explicit PlistValue(Kind k = Kind::None) : _kind(k) {}

    Kind kind() const { return _kind; }
    bool isDict() const { return _kind == Kind::Dict; }
    bool isNone() const { return _kind == Kind::None; }

    // Member of a dictionary, or a shared empty value.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    const std::map<std::string, PlistValue>& dict() const { return _dict; }
    const std::vector<PlistValue>& array() const { return _array; }

    // Numbers read from <real>, <integer>, numeric <string> and booleans alike.
    double asDouble(double fallback = 0.0) const;
    float asFloat(float fallback = 0.f) const { return float(asDouble(fallback)); }
    int asInt(int fallback = 0) const;
    bool asBool(bool fallback = false) const;
    // Text of strings and data; numbers are not converted.
    const std::string& asString() const { return _string; }

    // Geometry strings "{x,y}", "{w,h}" and "{{x,y},{w,h}}".
    Point asPoint() const;
    Size asSize() const;
    Rect asRect() const;

    static PlistValue makeDict() { return PlistValue(Kind::Dict); }

private:
    friend struct PlistBuilder;

    Kind _kind = Kind::None;
    std::string _string;
    double _number = 0.0;
    std::map<std::string, PlistValue> _dict;
    std::vector<PlistValue> _array;
};

// Parses an XML property list from memory. Answers false on malformed XML or a root that is
// not a dictionary; out is then an empty dictionary. Nesting deeper than 64 levels is refused.
// The document ends at its closing </plist>: what some files carry after it (an older copy of
// the file, stray bytes) is not read, and *remark (when given) then says so for the caller to
// report once with the file's name; empty otherwise.
bool parsePlist(const std::uint8_t* data, std::size_t size, PlistValue& out, std::string* error = nullptr,
                std::string* remark = nullptr);

// Reads numbers from a geometry string: "{{1,2},{3,4}}" -> up to max values; answers how many.
int parseNumbers(const std::string& text, float* values, int max);

} // namespace engine
