/*
 * Turns the text of a bitmap font description into lookup tables and keeps the result per file.
 * The parser cuts the text into lines, splits each into a tag with key/value pairs, and lets the
 * tag decide which table the pairs fill. loadBMFont() resolves the name, answers from the cache
 * when it can, and otherwise reads, parses and stores. Callers get plain pointers into that cache,
 * so they must drop them before purgeBMFontCache().
 */
#include "engine/media/BMFont.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

struct Pairs {
    std::string tag;
    std::map<std::string, std::string> values;
    // The fallback serves for a missing key and for numbers beyond one million either way; text
    // that does not start with a number reads as 0.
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
    // For example, char id=65 x=10 gives the tag "char" and the values id -> "65" and x -> "10".
    // Values stay text here and are converted by the reader of each tag.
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
        // A word without '=' is dropped. No character needs skipping, because the next round
        // starts with skipSpace().
        if (i >= n || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            ++i;
            // Quotes let a value hold spaces, as file names may. Without a closing quote the value
            // runs to the end of the line.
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

std::map<std::string, std::unique_ptr<BMFontConfiguration>>& fontCache() {
    static std::map<std::string, std::unique_ptr<BMFontConfiguration>> cache;
    return cache;
}

} // namespace

int BMFontConfiguration::kerning(std::uint32_t first, std::uint32_t second) const {
    // The pair is ordered, with the first code point in the high 32 bits, so 65 then 86 is a
    // different key from 86 then 65. It must match the packing in parseBMFont().
    auto it = kernings.find((std::uint64_t(first) << 32) | second);
    return it == kernings.end() ? 0 : it->second;
}

bool parseBMFont(const std::uint8_t* data, std::size_t size, BMFontConfiguration& out, std::string* error) {
    out = BMFontConfiguration();
    bool haveCommon = false;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        Pairs p = splitLine(text.substr(pos, end - pos));
        // For a last line without a newline this lands one past the size, which ends the loop.
        pos = end + 1;
        if (p.tag == "common") {
            haveCommon = true;
            out.lineHeight = p.integer("lineHeight");
            out.base = p.integer("base");
            out.scaleW = p.integer("scaleW");
            out.scaleH = p.integer("scaleH");
        } else if (p.tag == "page") {
            auto it = p.values.find("file");
            int id = p.integer("id");
            if (it != p.values.end() && !it->second.empty() && id >= 0 && id < 256)
                out.pages[id] = it->second;
        } else if (p.tag == "char") {
            if (!p.values.count("id")) continue;
            // Read directly because integer() refuses values above 1000000, while code points go
            // up to 0x10FFFF, which is 1114111.
            long id = std::strtol(p.values["id"].c_str(), nullptr, 10);
            if (id < 0 || id > 0x10FFFF) continue;
            BMGlyph g;
            int w = p.integer("width"), h = p.integer("height");
            int x = p.integer("x"), y = p.integer("y");
            // A glyph with a negative position or size is left out, and the rest of the font still
            // loads.
            if (w < 0 || h < 0 || x < 0 || y < 0) continue;
            g.rect = Rect(float(x), float(y), float(w), float(h));
            g.xOffset = p.integer("xoffset");
            g.yOffset = p.integer("yoffset");
            g.xAdvance = p.integer("xadvance");
            g.page = p.integer("page");
            out.glyphs[std::uint32_t(id)] = g;
        } else if (p.tag == "kerning") {
            long a = std::strtol(p.values["first"].c_str(), nullptr, 10);
            long b = std::strtol(p.values["second"].c_str(), nullptr, 10);
            if (a < 0 || b < 0 || a > 0x10FFFF || b > 0x10FFFF) continue;
            out.kernings[(std::uint64_t(a) << 32) | std::uint64_t(b)] = p.integer("amount");
        }
    }
    // Checked after the whole text, so the order of lines does not matter. On failure out is
    // emptied again and holds no partial font.
    if (!haveCommon || out.pages.empty()) {
        if (error) *error = haveCommon ? "no page" : "no common line";
        out = BMFontConfiguration();
        return false;
    }
    return true;
}

const BMFontConfiguration* loadBMFont(const std::string& fntFile) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(fntFile);
    if (full.empty()) {
        log::warnOnce("font", "cannot find %s", fntFile.c_str());
        return nullptr;
    }
    // Keyed by the resolved path, so different names that lead to one file share a single entry.
    auto& cache = fontCache();
    auto it = cache.find(full);
    if (it != cache.end()) return it->second.get();
    std::vector<std::uint8_t> data = fu->getDataFromFile(full);
    auto conf = std::make_unique<BMFontConfiguration>();
    std::string why;
    if (!parseBMFont(data.data(), data.size(), *conf, &why)) {
        log::warnOnce("font", "cannot read %s: %s", fntFile.c_str(), why.c_str());
        // Nothing is stored for a failure, so a later call reads the file again.
        return nullptr;
    }
    // Taken before the move empties conf. The object itself stays where it is, so the pointer
    // remains good as the map grows.
    const BMFontConfiguration* raw = conf.get();
    cache[full] = std::move(conf);
    return raw;
}

void purgeBMFontCache() {
    fontCache().clear();
}

} // namespace engine
