#pragma once

#include <string>
#include <vector>

#include "engine/media/BMFont.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Text drawn with a bitmap font (a ".fnt" description in text and its page images), with kerning and
// several lines. Content size: the widest line by lines x lineHeight; anchor at the centre.
// Each glyph draws from the page it names (one batch per page); a page stored as one grey
// channel is coverage (white glyphs). Characters the font lacks are skipped, and so are glyphs
// of a page that cannot be loaded. A bad font, or one with no loadable page, gives an empty label.
class LabelBMFont : public Node {
public:
    // Null only when the node cannot be made; a missing font yields an empty label.
    static LabelBMFont* create(const char* text, const char* fntFile);
    static LabelBMFont* create(const char* text, const char* fntFile, TextHAlignment alignment);
    // Decodes the font's pages ahead, for a screen about to show labels in it (see
    // TextureCache::prefetchImage).
    static void prefetchFont(const char* fntFile);
    ~LabelBMFont() override;

    void setString(const char* text);
    void setString(const std::string& text) { setString(text.c_str()); }
    const std::string& getString() const { return _text; }
    // Alignment of the lines within the widest one.
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return _alignment; }
    // The texture of the font's first page (null for an empty label).
    Texture2D* getTexture() const { return _texture; }
    // The texture of a page by its id, or null.
    Texture2D* getPageTexture(int page) const;

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

    // One laid-out glyph: its page, its rectangle in the page (pixels) and its lower-left in the node.
    struct Glyph {
        Rect rect;
        Point position;
        int page = 0;
    };
    const std::vector<Glyph>& getGlyphs() const { return _glyphs; }

private:
    LabelBMFont() = default;
    void layout();

    void drawPage(Renderer* renderer, const AffineTransform& nodeToWorld, int page, Texture2D* texture);

    const BMFontConfiguration* _config = nullptr;
    Texture2D* _texture = nullptr;  // the first page's
    std::vector<Texture2D*> _pages; // by page id; null where a page is missing
    std::string _text;
    TextHAlignment _alignment = TextHAlignment::Left;
    std::vector<Glyph> _glyphs;
};

} // namespace engine
