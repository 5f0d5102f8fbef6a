/*
 * Lays out UTF-8 text as glyph quads cut from bitmap font pages and hands them to the renderer
 * page by page. Creation loads the font description, retains its page textures and then sets the
 * string, which runs the layout. The layout rebuilds the glyph list and content size from the
 * text, alignment and configuration; drawing just reads that list, so a change to any of the three
 * needs a new layout first. A null configuration is the mark of an empty label.
 */
#include "engine/scene/LabelBMFont.h"

#include <algorithm>

#include "engine/base/Utf8.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"

namespace engine {

LabelBMFont* LabelBMFont::create(const char* text, const char* fntFile) {
    return create(text, fntFile, TextHAlignment::Left);
}

LabelBMFont* LabelBMFont::create(const char* text, const char* fntFile, TextHAlignment alignment) {
    auto* l = new LabelBMFont();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->setAnchorPoint(Point(0.5f, 0.5f));
    l->_alignment = alignment;
    if (fntFile) {
        l->_config = loadBMFont(fntFile);
        // The highest page id sizes the list: ids 0 and 2 give three slots, with slot 1 left null.
        // This relies on a loaded configuration having at least one page.
        if (l->_config) {
            // The parser keeps page ids small; ids without a page stay null.
            l->_pages.assign(std::size_t(l->_config->pages.rbegin()->first) + 1, nullptr);
            bool any = false;
            for (const auto& [id, file] : l->_config->pages) {
                Texture2D* t =
                    TextureCache::getInstance()->addCoverageImage(FileUtils::pathRelativeTo(file, fntFile));
                if (!t) continue;
                // Each slot holds its own reference, given back in the destructor; _texture merely
                // points at one of these pages and has none of its own.
                t->retain();
                l->_pages[std::size_t(id)] = t;
                if (!any) l->_texture = t;
                any = true;
            }
            // With no page to draw from, dropping the configuration makes layout() report zero
            // size rather than room for invisible text.
            if (!any) l->_config = nullptr;
        }
    }
    // Must follow the configuration and alignment, since it runs the layout that reads both.
    l->setString(text ? text : "");
    l->autorelease();
    return l;
}

void LabelBMFont::prefetchFont(const char* fntFile) {
    const BMFontConfiguration* config = fntFile ? loadBMFont(fntFile) : nullptr;
    if (!config) return;
    for (const auto& page : config->pages)
        TextureCache::getInstance()->prefetchImage(FileUtils::pathRelativeTo(page.second, fntFile), true);
}

LabelBMFont::~LabelBMFont() {
    for (Texture2D* t : _pages)
        safeRelease(t);
}

Texture2D* LabelBMFont::getPageTexture(int page) const {
    return page >= 0 && std::size_t(page) < _pages.size() ? _pages[std::size_t(page)] : nullptr;
}

void LabelBMFont::setString(const char* text) {
    _text = text ? text : "";
    layout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    _alignment = alignment;
    layout();
}

// Works in two passes, because alignment needs the widest line and the y flip needs the total
// height. The first places glyphs from the left with y running down; the second shifts and flips
// them into _glyphs.
void LabelBMFont::layout() {
    _glyphs.clear();
    if (!_config) {
        setContentSize(Size());
        return;
    }
    std::vector<std::uint32_t> cps = decodeUtf8(_text);
    struct Line {
        std::size_t first, count;
        float width;
    };
    std::vector<Line> lines;
    std::vector<Glyph> placed;
    std::vector<float> lineTops;
    float penX = 0.f, lineTop = 0.f, right = 0.f;
    std::uint32_t prev = 0;
    std::size_t lineStart = 0;
    // Takes the larger of pen and ink edge, so an overhanging last glyph still fits: offset 2,
    // width 12 and advance 10 give 14, not 10.
    auto endLine = [&] {
        lines.push_back(Line{lineStart, placed.size() - lineStart, std::max(penX, right)});
        lineStart = placed.size();
    };
    for (std::uint32_t cp : cps) {
        if (cp == '\n') {
            endLine();
            penX = 0.f;
            right = 0.f;
            lineTop += float(_config->lineHeight);
            prev = 0;
            continue;
        }
        auto it = _config->glyphs.find(cp);
        // A skipped character leaves pen and prev alone, so its neighbours are kerned as a pair.
        if (it == _config->glyphs.end()) continue;
        const BMGlyph& g = it->second;
        // The pair's amount moves its second glyph.
        penX += float(_config->kerning(prev, cp));
        // y of the glyph's top measured down from the label's top; converted below.
        placed.push_back(Glyph{g.rect, Point(penX + float(g.xOffset), lineTop + float(g.yOffset)), g.page});
        right = std::max(right, penX + float(g.xOffset) + g.rect.size.width);
        penX += float(g.xAdvance);
        prev = cp;
    }
    // The last line has no newline to close it. Empty text therefore still counts as one line,
    // with zero width and one lineHeight of height.
    endLine();
    float width = 0.f;
    for (const Line& l : lines)
        width = std::max(width, l.width);
    float height = float(_config->lineHeight) * float(lines.size());
    for (const Line& l : lines) {
        // In a label 100 wide, a line of 60 shifts by 20 when centred and by 40 when
        // right-aligned.
        float shift = _alignment == TextHAlignment::Center  ? (width - l.width) * 0.5f
                      : _alignment == TextHAlignment::Right ? width - l.width
                                                            : 0.f;
        for (std::size_t i = l.first; i < l.first + l.count; ++i) {
            Glyph g = placed[i];
            // Turns a top measured downwards into a bottom edge measured upwards: height 40, top 5
            // and glyph height 20 give y 15.
            g.position = Point(g.position.x + shift, height - g.position.y - g.rect.size.height);
            _glyphs.push_back(g);
        }
    }
    setContentSize(Size(width, height));
}

void LabelBMFont::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || !_texture || _glyphs.empty()) return;
    for (std::size_t page = 0; page < _pages.size(); ++page) {
        if (_pages[page]) drawPage(renderer, nodeToWorld, int(page), _pages[page]);
    }
}

void LabelBMFont::drawPage(Renderer* renderer, const AffineTransform& nodeToWorld, int page,
                           Texture2D* texture) {
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    std::uint8_t a = _displayedOpacity;
    // Colour is multiplied by opacity to suit the premultiplied blend below: 200 at opacity 128
    // becomes 100.
    Color4B c(std::uint8_t(_displayedColor.r * a / 255), std::uint8_t(_displayedColor.g * a / 255),
              std::uint8_t(_displayedColor.b * a / 255), a);
    // The renderer copies what it is given: one scratch pair serves every label of the frame.
    static thread_local std::vector<Vertex> verts;
    static thread_local std::vector<std::uint16_t> idx;
    verts.clear();
    idx.clear();
    verts.reserve(_glyphs.size() * 4);
    idx.reserve(_glyphs.size() * 6);
    for (const Glyph& g : _glyphs) {
        if (g.page != page) continue;
        // Keeps vertex numbers within 16-bit indices. A page draws at most 15000 glyphs per label;
        // further ones are left out.
        if (verts.size() + 4 > 60000) break;
        float x0 = g.position.x, y0 = g.position.y, x1 = x0 + g.rect.size.width, y1 = y0 + g.rect.size.height;
        float u0 = g.rect.origin.x / tw, u1 = (g.rect.origin.x + g.rect.size.width) / tw;
        float v0 = g.rect.origin.y / th, v1 = (g.rect.origin.y + g.rect.size.height) / th;
        auto base = std::uint16_t(verts.size());
        Vertex v;
        v.color = c;
        // Lower corners take v1, as page rows count downwards while node y points up.
        v.position = nodeToWorld.apply(Point(x0, y0)), v.u = u0, v.v = v1;
        verts.push_back(v);
        v.position = nodeToWorld.apply(Point(x1, y0)), v.u = u1, v.v = v1;
        verts.push_back(v);
        v.position = nodeToWorld.apply(Point(x0, y1)), v.u = u0, v.v = v0;
        verts.push_back(v);
        v.position = nodeToWorld.apply(Point(x1, y1)), v.u = u1, v.v = v0;
        verts.push_back(v);
        // Corners run lower-left, lower-right, upper-left, upper-right; the two triangles share
        // the diagonal 1-2. The second glyph, with base 4, yields 4, 5, 6, 6, 5, 7.
        for (std::uint16_t k : {0, 1, 2, 2, 1, 3})
            idx.push_back(std::uint16_t(base + k));
    }
    if (idx.empty()) return;
    renderer->addTriangles(texture, BlendFunc::ALPHA_PREMULTIPLIED, verts.data(), verts.size(), idx.data(),
                           idx.size());
}

} // namespace engine
