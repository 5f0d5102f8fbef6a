/*
 * Reads bitmap font descriptions in text, XML or binary form into a BMFontConfiguration and caches
 * them by full path. parseBMFont() picks the reader from the first bytes; the readers pass what
 * they find to the same small add functions, so the same limits hold for each form, and finish()
 * decides whether the result is usable. loadBMFont() hands out pointers owned by the cache, which
 * are valid until purgeBMFontCache().
 */
#include "engine/media/BMFont.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// One tag with its values still as text. When a key is repeated, the last value wins.
struct Pairs {
    std::string tag;
    std::map<std::string, std::string> values;
    // The fallback serves for a missing key and for a value beyond a million either way, which is
    // tested before narrowing to int. Text that is not a number reads as 0, and "12px" as 12.
    int integer(const char* key, int fallback = 0) const {
        auto it = values.find(key);
        if (it == values.end()) return fallback;
        long v = std::strtol(it->second.c_str(), nullptr, 10);
        if (v > 1000000 || v < -1000000) return fallback;
        return int(v);
    }
};

// "tag key=value key="quoted value" ..." -> tag and pairs.
Pairs splitLine(const std::string& line) {
    // For example, char id=65 letter="A B" gives the tag "char" and the pairs id -> 65 and letter
    // -> A B.
    Pairs p;
    std::size_t i = 0, n = line.size();
    auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
    };
    skipSpace();
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        p.tag.push_back(line[i++]);
    while (i < n) {
        skipSpace();
        std::string key;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            key.push_back(line[i++]);
        // A word without '=' right after it is dropped and reading goes on behind it, so blanks
        // around '=' lose the pair.
        if (i >= n || line[i] != '=') continue;
        ++i;
        std::string value;
        // Quotes let a value contain blanks. There are no escapes, and without a closing quote the
        // value runs to the end of the line.
        if (i < n && line[i] == '"') {
            ++i;
            while (i < n && line[i] != '"')
                value.push_back(line[i++]);
            if (i < n) ++i;
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                value.push_back(line[i++]);
        }
        if (!key.empty()) p.values[key] = value;
    }
    return p;
}

// What the three forms give, checked alike.
void setCommon(BMFontConfiguration& out, int lineHeight, int base, int scaleW, int scaleH) {
    out.lineHeight = lineHeight;
    out.base = base;
    out.scaleW = scaleW;
    out.scaleH = scaleH;
}

void addPage(BMFontConfiguration& out, long id, const std::string& file) {
    // An entry without a name or with an id outside 0..255 is dropped; if no other page remains,
    // finish() refuses the font.
    if (!file.empty() && id >= 0 && id < 256) out.pages[int(id)] = file;
}

void addGlyph(BMFontConfiguration& out, long id, int x, int y, int w, int h, int xOffset, int yOffset,
              int xAdvance, int page) {
    // Glyphs beyond the last Unicode code point or with negative geometry are left out without
    // failing the font. Zero width and height pass, as a space may have no pixels.
    if (id < 0 || id > 0x10FFFF || w < 0 || h < 0 || x < 0 || y < 0) return;
    BMGlyph g;
    g.rect = Rect(float(x), float(y), float(w), float(h));
    g.xOffset = xOffset;
    g.yOffset = yOffset;
    g.xAdvance = xAdvance;
    g.page = page;
    out.glyphs[std::uint32_t(id)] = g;
}

void addKerning(BMFontConfiguration& out, long first, long second, int amount) {
    if (first < 0 || second < 0 || first > 0x10FFFF || second > 0x10FFFF) return;
    // The first character fills the high 32 bits and the second the low 32, so (65, 86) and (86,
    // 65) are separate entries. BMFontConfiguration::kerning() must build its key the same way.
    out.kernings[(std::uint64_t(first) << 32) | std::uint64_t(second)] = amount;
}

// Used for character ids in place of integer(), whose limit of a million would turn valid code
// points up to 1114111 into the fallback. The add functions check the range.
long number(const Pairs& p, const char* key, long fallback) {
    auto it = p.values.find(key);
    return it == p.values.end() ? fallback : std::strtol(it->second.c_str(), nullptr, 10);
}

// One tag of the text form or one element of the XML form, which name the same things alike.
void apply(const Pairs& p, BMFontConfiguration& out, bool& haveCommon) {
    // Other tags fall through unread, so extra information in a font file does no harm.
    if (p.tag == "common") {
        haveCommon = true;
        setCommon(out, p.integer("lineHeight"), p.integer("base"), p.integer("scaleW"), p.integer("scaleH"));
    } else if (p.tag == "page") {
        auto it = p.values.find("file");
        addPage(out, p.integer("id"), it == p.values.end() ? std::string() : it->second);
    } else if (p.tag == "char") {
        // Without this a nameless character would depend on the fallback alone; an id that is
        // present but not a number still reads as 0.
        if (!p.values.count("id")) return;
        addGlyph(out, number(p, "id", -1), p.integer("x"), p.integer("y"), p.integer("width"),
                 p.integer("height"), p.integer("xoffset"), p.integer("yoffset"), p.integer("xadvance"),
                 p.integer("page"));
    } else if (p.tag == "kerning") {
        addKerning(out, number(p, "first", 0), number(p, "second", 0), p.integer("amount"));
    }
}

// The end of every form: a font needs its common values and a page.
bool finish(BMFontConfiguration& out, bool haveCommon, const char* noCommon, const char* noPage,
            std::string* error) {
    // When both are missing, the common values are the ones reported. The reset leaves the caller
    // an empty configuration rather than half a font.
    if (haveCommon && !out.pages.empty()) return true;
    if (error) *error = haveCommon ? noPage : noCommon;
    out = BMFontConfiguration();
    return false;
}

bool readText(const std::uint8_t* data, std::size_t size, BMFontConfiguration& out, std::string* error) {
    bool haveCommon = false;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // The last line may lack its newline; pos then moves past the end and the loop stops. A
        // '\r' before the newline is left to splitLine().
        if (end == std::string::npos) end = text.size();
        apply(splitLine(text.substr(pos, end - pos)), out, haveCommon);
        pos = end + 1;
    }
    return finish(out, haveCommon, "no common line", "no page line", error);
}

// The XML form: the same tags as elements, their keys as attributes, under <font>.
bool readXml(const std::uint8_t* data, std::size_t size, BMFontConfiguration& out, std::string* error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        if (error) {
            char where[64];
            std::snprintf(where, sizeof where, " at byte %lld", static_cast<long long>(parsed.offset));
            *error = std::string("not well-formed XML: ") + parsed.description() + where;
        }
        // No reset is needed on the early returns: parseBMFont() emptied out and nothing has been
        // stored yet.
        return false;
    }
    pugi::xml_node font = doc.child("font");
    if (!font) {
        if (error) *error = "XML without a <font> element";
        return false;
    }
    // Visits the elements below <font> at any depth, so a <char> is found inside its <chars> group
    // without naming the group. Returning true keeps the walk going.
    struct Walker : pugi::xml_tree_walker {
        BMFontConfiguration* out;
        bool haveCommon = false;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() != pugi::node_element) return true;
            Pairs p;
            p.tag = node.name();
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
                p.values[a.name()] = a.value();
            apply(p, *out, haveCommon);
            return true;
        }
    } walker;
    walker.out = &out;
    font.traverse(walker);
    return finish(out, walker.haveCommon, "no <common> element", "no <page> element", error);
}

// The binary form, version 3: "BMF", the version, then blocks of a type byte and a 32-bit size
// (little-endian, as every number in it).
bool readBinary(const std::uint8_t* data, std::size_t size, BMFontConfiguration& out, std::string* error) {
    // Empties out, as earlier blocks may already have been stored when a later one turns out bad.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        out = BMFontConfiguration();
        return false;
    };
    if (size < 4) return fail("binary font cut short in its header");
    if (data[3] != 3)
        return fail("binary font of version " + std::to_string(data[3]) + "; only version 3 is read");
    // Numbers are put together byte by byte, so neither the alignment of the data nor the byte
    // order of the machine matters. In s16 the bytes FE FF give -2.
    auto u16 = [](const std::uint8_t* p) { return int(p[0] | (p[1] << 8)); };
    auto s16 = [](const std::uint8_t* p) { return int(std::int16_t(std::uint16_t(p[0] | (p[1] << 8)))); };
    auto u32 = [](const std::uint8_t* p) {
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    };
    static const char* const kNames[] = {"", "info", "common", "pages", "chars", "kerning pairs"};
    bool haveCommon = false;
    std::size_t at = 4;
    while (at < size) {
        // A block header is 5 bytes. Subtracting is sound because at < size holds here.
        if (size - at < 5)
            return fail("binary font cut short in a block header at byte " + std::to_string(at));
        const int type = data[at];
        const std::uint32_t length = u32(data + at + 1);
        at += 5;
        const std::string name = type >= 1 && type <= 5 ? std::string(kNames[type]) + " block"
                                                        : "block of type " + std::to_string(type);
        // Compared with what is left instead of adding length to at, which could wrap where size_t
        // has 32 bits.
        if (length > size - at)
            return fail("binary font's " + name + " of " + std::to_string(length) +
                        " bytes runs past the end of the file");
        const std::uint8_t* b = data + at;
        // Moves to the next block before the switch, so the cases use only b and length and an
        // unknown type needs no code to be skipped.
        at += length;
        auto badSize = [&](const char* expected) {
            return fail("binary font's " + name + " of " + std::to_string(length) + " bytes (" + expected +
                        ")");
        };
        switch (type) {
        case 1:
            // Nothing of it is needed, but its face name must end inside it.
            if (length < 15 || b[length - 1] != 0)
                return badSize("14 bytes and a NUL-terminated face name expected");
            break;
        case 2:
            if (length != 15) return badSize("15 expected");
            haveCommon = true;
            setCommon(out, u16(b), u16(b + 2), u16(b + 4), u16(b + 6));
            break;
        case 3: {
            // The closing NUL is what keeps strlen() below inside the block.
            if (length > 0 && b[length - 1] != 0) return badSize("NUL-terminated page names expected");
            long id = 0;
            // A page's id is its position in the list. "a.png" and "b.png" with their NULs take 12
            // bytes: i goes 0, 6, 12 and the ids are 0 and 1. An empty name uses up an id although
            // addPage() drops it.
            for (std::uint32_t i = 0; i < length; ++id) {
                const char* file = reinterpret_cast<const char*>(b + i);
                const std::size_t n = std::strlen(file);
                addPage(out, id, std::string(file, n));
                i += std::uint32_t(n) + 1;
            }
            break;
        }
        case 4:
            if (length % 20 != 0) return badSize("20 bytes a character expected");
            for (std::uint32_t i = 0; i < length; i += 20) {
                const std::uint8_t* c = b + i;
                // An id above 0x7FFFFFFF turns negative where long has 32 bits and stays large
                // where it has 64; addGlyph() refuses it either way. Offsets and advance are
                // signed, position and size are not.
                addGlyph(out, long(u32(c)), u16(c + 4), u16(c + 6), u16(c + 8), u16(c + 10), s16(c + 12),
                         s16(c + 14), s16(c + 16), c[18]);
            }
            break;
        case 5:
            if (length % 10 != 0) return badSize("10 bytes a pair expected");
            for (std::uint32_t i = 0; i < length; i += 10) {
                const std::uint8_t* k = b + i;
                addKerning(out, long(u32(k)), long(u32(k + 4)), s16(k + 8));
            }
            break;
        default:
            // Unknown blocks are passed over, as unknown tags of the other forms.
            break;
        }
    }
    return finish(out, haveCommon, "binary font without a common block", "binary font without a page", error);
}

// Keyed by full path. Each configuration sits behind its own pointer, so its address stays the
// same while other fonts are added.
std::map<std::string, std::unique_ptr<BMFontConfiguration>>& fontCache() {
    static std::map<std::string, std::unique_ptr<BMFontConfiguration>> cache;
    return cache;
}

} // namespace

int BMFontConfiguration::kerning(std::uint32_t first, std::uint32_t second) const {
    // A pair without an entry needs no adjustment, hence 0.
    auto it = kernings.find((std::uint64_t(first) << 32) | second);
    return it == kernings.end() ? 0 : it->second;
}

bool parseBMFont(const std::uint8_t* data, std::size_t size, BMFontConfiguration& out, std::string* error) {
    out = BMFontConfiguration();
    // Null data counts as an empty file, which then fails for want of a common line.
    if (!data) size = 0;
    // A byte-order mark and blank space before the first tag say nothing.
    std::size_t at = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) at = 3;
    // Tested before blanks are skipped: the binary mark must come first, or right after a
    // byte-order mark.
    if (size - at >= 3 && std::memcmp(data + at, "BMF", 3) == 0)
        return readBinary(data + at, size - at, out, error);
    while (at < size && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
        ++at;
    // XML gets the whole buffer, so the byte given in a parse error counts from the start of the
    // file.
    if (at < size && data[at] == '<') return readXml(data, size, out, error);
    // Data that fits neither other form ends up here and is normally refused by finish().
    return readText(data + at, size - at, out, error);
}

const BMFontConfiguration* loadBMFont(const std::string& fntFile) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(fntFile);
    if (full.empty()) {
        log::warnOnce("font", "cannot find %s", fntFile.c_str());
        return nullptr;
    }
    auto& cache = fontCache();
    auto it = cache.find(full);
    // Different names that resolve to the same full path share one configuration.
    if (it != cache.end()) return it->second.get();
    std::vector<std::uint8_t> data = fu->getDataFromFile(full);
    auto conf = std::make_unique<BMFontConfiguration>();
    std::string why;
    // A failure is not cached: the next call reads the file again, though the same warning is
    // written only once.
    if (!parseBMFont(data.data(), data.size(), *conf, &why)) {
        log::warnOnce("font", "cannot read %s: %s", fntFile.c_str(), why.c_str());
        return nullptr;
    }
    // Taken before the move, which leaves conf empty.
    const BMFontConfiguration* raw = conf.get();
    cache[full] = std::move(conf);
    return raw;
}

void purgeBMFontCache() {
    // Destroys the configurations themselves, so pointers obtained from loadBMFont() must no
    // longer be used after this.
    fontCache().clear();
}

} // namespace engine
