/*
 * Turns the text of an .atlas file into pages and named regions with texture coordinates ready for
 * drawing. createWithFile loads the text and hands it to createWithText, which walks it line by
 * line: a blank line ends a page block, a line without a colon names a page or region, and a key
 * line fills in the one opened last. A region's derived values wait until its entries have been
 * read, because its keys may come in any order. The name index is built at the very end, once bad
 * regions are gone.
 */
#include "engine/skeleton/Atlas.h"

#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Larger than any texture a phone loads; keeps the arithmetic below far from overflow.
constexpr long kMaxPixels = 1 << 16;

// Carriage returns count as blanks, so a file with CRLF line ends gives names without a stray
// '\r', and its blank lines still read as empty.
std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// An empty field is kept as an empty string, so "4,,7" gives three parts. parseInts relies on this
// to refuse a missing number instead of shifting the later ones into its place.
std::vector<std::string> splitValues(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = s.find(',', start);
        out.push_back(trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Parses count integers in [lo, hi]; false on anything else.
bool parseInts(const std::string& value, std::size_t count, long lo, long hi, int* out) {
    std::vector<std::string> parts = splitValues(value);
    // Extra values are ignored; only too few is an error.
    if (parts.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const char* text = parts[i].c_str();
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old error would
        // otherwise refuse a good number.
        errno = 0;
        long v = std::strtol(text, &end, 10);
        if (end == text || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
        // Values are stored as they pass, so a failure can leave out partly filled: "12, x" stores
        // 12 and then answers false. Callers use out only on success.
        out[i] = static_cast<int>(v);
    }
    return true;
}

// Working state of one createWithText call. It writes straight into the atlas through the
// references, and the entry methods act on the last page or region, so one must exist before they
// are called.
struct Parser {
    Atlas* atlas;
    std::vector<AtlasPage>& pages;
    std::vector<AtlasRegion>& regions;
    const std::string& logName;
    // Set by a bad value in the region being read; finishRegion drops that region and clears the
    // flag for the next one.
    bool regionBad = false;
    bool reported = false;

    void report(int line, const char* what) {
        // One line per file is enough to find the fault; the rest is skipped silently.
        if (reported) return;
        reported = true;
        log::warn("skeleton", "%s: line %d: %s", logName.c_str(), line, what);
    }

    void pageEntry(int line, const std::string& key, const std::string& value) {
        AtlasPage& page = pages.back();
        if (key == "size") {
            int wh[2];
            // A refused size leaves the page's width and height untouched. While they are 0,
            // finishRegion skips the texture coordinates of the page's regions.
            if (!parseInts(value, 2, 0, kMaxPixels, wh)) return report(line, "bad page size");
            page.width = wh[0];
            page.height = wh[1];
        } else if (key == "pma") {
            page.pma = value == "true";
        }
        // format, filter, repeat and scale do not change how we draw.
    }

    void regionEntry(int line, const std::string& key, const std::string& value) {
        AtlasRegion& r = regions.back();
        int v[4];
        // Whole quarter turns are brought into 0 to 270: -90 becomes 270 and 450 becomes 90. Other
        // angles spoil the region, since finishRegion and updateOffset work in quarter turns.
        if (key == "rotate") {
            if (value == "true")
                r.degrees = 90;
            else if (value == "false")
                r.degrees = 0;
            else if (parseInts(value, 1, -3600, 3600, v) && v[0] % 90 == 0)
                r.degrees = ((v[0] % 360) + 360) % 360;
            else
                regionBad = true;
        } else if (key == "xy") {
            if (parseInts(value, 2, 0, kMaxPixels, v))
                r.x = v[0], r.y = v[1];
            else
                regionBad = true;
        } else if (key == "size") {
            if (parseInts(value, 2, 0, kMaxPixels, v))
                r.width = v[0], r.height = v[1];
            else
                regionBad = true;
        } else if (key == "bounds") {
            if (parseInts(value, 4, 0, kMaxPixels, v))
                r.x = v[0], r.y = v[1], r.width = v[2], r.height = v[3];
            else
                regionBad = true;
        } else if (key == "orig") {
            if (parseInts(value, 2, 0, kMaxPixels, v))
                r.originalWidth = v[0], r.originalHeight = v[1];
            else
                regionBad = true;
        } else if (key == "offset") {
            if (parseInts(value, 2, -kMaxPixels, kMaxPixels, v))
                r.offsetX = v[0], r.offsetY = v[1];
            else
                regionBad = true;
        } else if (key == "offsets") {
            // parseInts applies one range to all four values, so the two sizes need their own
            // check against negatives.
            if (parseInts(value, 4, -kMaxPixels, kMaxPixels, v) && v[2] >= 0 && v[3] >= 0)
                r.offsetX = v[0], r.offsetY = v[1], r.originalWidth = v[2], r.originalHeight = v[3];
            else
                regionBad = true;
        } else if (key == "index") {
            if (parseInts(value, 1, -1, 1 << 30, v))
                r.index = v[0];
            else
                regionBad = true;
        }
        if (regionBad) report(line, "bad region value");
    }

    // Fills the derived values of the last region, or drops it when it is unusable.
    void finishRegion() {
        // Runs on blank lines, on name lines and at the end of the text, so it can meet a finished
        // region again; the second pass gives the same values.
        if (regions.empty()) return;
        AtlasRegion& r = regions.back();
        if (regionBad) {
            regions.pop_back();
            regionBad = false;
            return;
        }
        // Files that leave out orig mean "not trimmed".
        if (r.originalWidth == 0 && r.originalHeight == 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        const AtlasPage& page = pages[static_cast<std::size_t>(r.page)];
        // A quarter turn swaps the sides of the stored rectangle. On a 200 by 100 page, a 30 by 20
        // region at (100, 50) turned by 90 covers 20 by 30 pixels, which gives u 0.5, v 0.5, u2
        // 0.6 and v2 0.8.
        bool sideways = r.degrees == 90 || r.degrees == 270;
        int fw = sideways ? r.height : r.width;
        int fh = sideways ? r.width : r.height;
        if (page.width > 0 && page.height > 0) {
            r.u = static_cast<float>(r.x) / page.width;
            r.v = static_cast<float>(r.y) / page.height;
            r.u2 = static_cast<float>(r.x + fw) / page.width;
            r.v2 = static_cast<float>(r.y + fh) / page.height;
        }
    }
};

} // namespace

Atlas* Atlas::createWithText(const std::string& text, const std::string& dir, const std::string& logName) {
    Atlas* atlas = new Atlas();
    atlas->autorelease();
    Parser p{atlas, atlas->_pages, atlas->_regions, logName};

    bool expectPage = true;
    bool inRegion = false;
    int lineNumber = 0;
    std::size_t pos = 0;
    // After the last line pos becomes size + 1, which ends the loop. Text that ends in a newline
    // yields one more empty line, which merely closes the block.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++lineNumber;
        std::string line = trim(raw);
        if (line.empty()) {
            p.finishRegion();
            inRegion = false;
            expectPage = true;
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            // Must come before a new region is pushed, because finishRegion works on
            // regions.back().
            p.finishRegion();
            if (expectPage) {
                AtlasPage page;
                page.name = line;
                page.path = dir.empty() ? line : dir + "/" + line;
                atlas->_pages.push_back(page);
                expectPage = false;
                inRegion = false;
            } else {
                AtlasRegion region;
                region.name = line;
                // There is at least one page here: expectPage starts true and turns false only
                // when a page exists.
                region.page = static_cast<int>(atlas->_pages.size()) - 1;
                atlas->_regions.push_back(region);
                inRegion = true;
            }
            continue;
        }
        std::string key = trim(line.substr(0, colon));
        std::string value = trim(line.substr(colon + 1));
        // expectPage stays true on this path, so the next name line still opens the first page.
        if (atlas->_pages.empty()) {
            p.report(lineNumber, "entry before any page");
            continue;
        }
        // A key line right after a blank line belongs to the page above (newer files put
        // the page's entries there too).
        expectPage = false;
        if (inRegion)
            p.regionEntry(lineNumber, key, value);
        else
            p.pageEntry(lineNumber, key, value);
    }
    p.finishRegion();
    // emplace leaves an existing entry alone, so the first region of a repeated name wins.
    // Positions are recorded only now because finishRegion can remove regions during parsing.
    for (std::size_t i = 0; i < atlas->_regions.size(); ++i)
        atlas->_index.emplace(atlas->_regions[i].name, i);
    return atlas;
}

Atlas* Atlas::createWithFile(const std::string& file) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(file);
    if (full.empty()) {
        log::warnOnce("skeleton", "%s: atlas not found", file.c_str());
        return nullptr;
    }
    std::string text = fu->getStringFromFile(full);
    if (text.empty()) {
        log::warnOnce("skeleton", "%s: atlas is empty or unreadable", file.c_str());
        return nullptr;
    }
    // The folder comes from the name as asked for, not from the resolved path: "ui/hero.atlas"
    // with a page "hero.png" gives "ui/hero.png".
    std::size_t slash = file.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : file.substr(0, slash);
    return createWithText(text, dir, file);
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = _index.find(name);
    return it == _index.end() ? nullptr : &_regions[it->second];
}

} // namespace engine
