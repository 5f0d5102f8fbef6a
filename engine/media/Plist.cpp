/*
 * Turns the bytes of an XML property list into a tree of PlistValue and answers typed reads from
 * it. parsePlist finds where the document ends, has pugixml parse it and hands the top dictionary
 * to PlistBuilder, which recurses once per nested value. Text and numbers are copied into the
 * tree, so it does not depend on the pugixml document afterwards. Geometry stays text until
 * asPoint, asSize or asRect passes it to parseNumbers.
 */
#include "engine/media/Plist.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <pugixml.hpp>

namespace engine {

namespace {
// Answers a missing key. It is a dictionary without members, so chained lookups such as
// root["a"]["b"] keep landing here. For a missing key isDict() is therefore true and isNone()
// false; has() is what tells absence.
const PlistValue& emptyValue() {
    static const PlistValue v = [] {
        PlistValue x = PlistValue::makeDict();
        return x;
    }();
    return v;
}
// Bounds the recursion in build: the top dictionary is depth 0 and a value at depth 65 is refused.
constexpr int kMaxDepth = 64;
} // namespace

// Stands outside the unnamed namespace because PlistValue befriends engine::PlistBuilder, whose
// private members it fills.
struct PlistBuilder {
    static bool build(const pugi::xml_node& node, PlistValue& out, int depth) {
        if (depth > kMaxDepth) return false;
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) {
            out = PlistValue(PlistValue::Kind::Dict);
            std::string key;
            bool haveKey = false;
            for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                if (std::strcmp(c.name(), "key") == 0) {
                    // Of two keys in a row the later one counts, and a key repeated with a new
                    // value overwrites the earlier value.
                    key = c.child_value();
                    haveKey = true;
                    continue;
                }
                if (!haveKey) continue; // a value without a key is ignored
                PlistValue v;
                if (!build(c, v, depth + 1)) return false;
                out._dict[key] = std::move(v);
                haveKey = false;
            }
            return true;
        }
        if (std::strcmp(name, "array") == 0) {
            out = PlistValue(PlistValue::Kind::Array);
            for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                PlistValue v;
                if (!build(c, v, depth + 1)) return false;
                out._array.push_back(std::move(v));
            }
            return true;
        }
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "data") == 0 ||
            std::strcmp(name, "date") == 0) {
            out = PlistValue(PlistValue::Kind::String);
            out._string = node.child_value();
            return true;
        }
        if (std::strcmp(name, "real") == 0 || std::strcmp(name, "integer") == 0) {
            out = PlistValue(name[0] == 'r' ? PlistValue::Kind::Real : PlistValue::Kind::Integer);
            // Text with no leading number gives 0 here; the caller's fallback is not used later,
            // since the kind is still a number.
            out._number = std::strtod(node.child_value(), nullptr);
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            out = PlistValue(PlistValue::Kind::Bool);
            out._number = name[0] == 't' ? 1.0 : 0.0;
            return true;
        }
        // An unknown element becomes a None value, not an error: in an array it keeps the later
        // indexes in place, in a dictionary its key still exists.
        out = PlistValue();
        return true;
    }
};

const PlistValue& PlistValue::operator[](const std::string& key) const {
    auto it = _dict.find(key);
    return it == _dict.end() ? emptyValue() : it->second;
}

bool PlistValue::has(const std::string& key) const {
    return _dict.count(key) != 0;
}

// A string counts when it begins with a number: "12px" gives 12, "px" gives the fallback.
double PlistValue::asDouble(double fallback) const {
    switch (_kind) {
    case Kind::Real:
    case Kind::Integer:
    case Kind::Bool:
        return _number;
    case Kind::String: {
        char* end = nullptr;
        double v = std::strtod(_string.c_str(), &end);
        return end == _string.c_str() ? fallback : v;
    }
    default:
        return fallback;
    }
}

int PlistValue::asInt(int fallback) const {
    double d = asDouble(double(fallback));
    // Negated so that NaN also takes the fallback; converting a double outside int's range is
    // undefined. Fractions are cut toward zero: 3.9 gives 3.
    if (!(d > -2147483648.0 && d < 2147483647.0)) return fallback;
    return int(d);
}

bool PlistValue::asBool(bool fallback) const {
    if (_kind == Kind::String) {
        if (_string == "true" || _string == "YES") return true;
        if (_string == "false" || _string == "NO") return false;
    }
    // Other strings go by their number: "1" is true, "0" is false, and "yes" has none, so it gives
    // the fallback.
    return asDouble(fallback ? 1.0 : 0.0) != 0.0;
}

// Whatever cannot start a number is a separator, so braces need not balance. Slots past the
// answered count keep what the caller put there, which is how "{5}" reads as the point (5, 0).
int parseNumbers(const std::string& text, float* values, int max) {
    int n = 0;
    const char* p = text.c_str();
    while (*p && n < max) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            double v = std::strtod(p, &end);
            // A lone sign or dot converts to nothing; stepping over it keeps the loop from
            // standing still.
            if (end == p) {
                ++p;
                continue;
            }
            values[n++] = float(v);
            p = end;
        } else {
            ++p;
        }
    }
    return n;
}

Point PlistValue::asPoint() const {
    float v[2] = {0, 0};
    parseNumbers(_string, v, 2);
    return Point(v[0], v[1]);
}

Size PlistValue::asSize() const {
    float v[2] = {0, 0};
    parseNumbers(_string, v, 2);
    return Size(v[0], v[1]);
}

Rect PlistValue::asRect() const {
    float v[4] = {0, 0, 0, 0};
    parseNumbers(_string, v, 4);
    return Rect(v[0], v[1], v[2], v[3]);
}

namespace {

// Where the first closing </plist> ends, and whether anything but blank space or NULs follows
// it; size when there is none.
std::size_t endOfPlist(const std::uint8_t* data, std::size_t size, bool& more) {
    more = false;
    static const char kClose[] = "</plist";
    const std::size_t n = sizeof kClose - 1;
    for (std::size_t at = 0; at + n <= size; ++at) {
        if (data[at] != '<' || std::memcmp(data + at, kClose, n) != 0) continue;
        std::size_t end = at + n;
        while (end < size &&
               (data[end] == ' ' || data[end] == '\t' || data[end] == '\r' || data[end] == '\n'))
            ++end;
        if (end >= size || data[end] != '>') return size;
        ++end;
        for (std::size_t rest = end; rest < size; ++rest) {
            const std::uint8_t b = data[rest];
            if (b != ' ' && b != '\t' && b != '\r' && b != '\n' && b != 0) {
                more = true;
                break;
            }
        }
        return end;
    }
    return size;
}

} // namespace

bool parsePlist(const std::uint8_t* data, std::size_t size, PlistValue& out, std::string* error,
                std::string* remark) {
    out = PlistValue::makeDict();
    if (remark) remark->clear();
    if (!data) size = 0;
    pugi::xml_document doc;
    bool more = false;
    const std::size_t end = endOfPlist(data, size, more);
    // The buffer is cut only when something other than blanks or NULs follows the closing tag.
    pugi::xml_parse_result r =
        doc.load_buffer(data, more ? end : size, pugi::parse_default, pugi::encoding_utf8);
    if (more && r && remark) {
        *remark = "the " + std::to_string(size - end) + " bytes after its closing </plist> were not read";
    } else if (more && !r) {
        // A closing tag inside a comment or a section of character data ended nothing: the whole.
        r = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_utf8);
    }
    if (!r) {
        if (error) *error = r.description();
        return false;
    }
    pugi::xml_node root = doc.child("plist");
    // A file without a plist element is accepted when its first element is the dictionary itself.
    pugi::xml_node top = root ? root.first_child() : doc.first_child();
    while (top && top.type() != pugi::node_element)
        top = top.next_sibling();
    if (!top || std::strcmp(top.name(), "dict") != 0) {
        if (error) *error = "root is not a dictionary";
        return false;
    }
    // Built apart from out, which stays an empty dictionary if the nesting is refused halfway.
    PlistValue v;
    if (!PlistBuilder::build(top, v, 0)) {
        if (error) *error = "nested too deeply";
        return false;
    }
    out = std::move(v);
    return true;
}

} // namespace engine
