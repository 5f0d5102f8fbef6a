#pragma once

#include <string>

#include "engine/media/Texture2D.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Text rendered from a font file (TrueType/OpenType through SDL2_ttf) into its own texture,
// rendered again whenever the text, font or box changes. Without a box the content size is
// the text's size; with one, lines wrap at its width and are aligned inside it. Colour tints
// the white glyphs. A missing font gives an empty label (reported once). Fonts stay open in the
// FontCache.
class LabelTTF : public Sprite {
public:
    static LabelTTF* create(const char* text, const char* fontFile, float fontSize);
    static LabelTTF* create(const char* text, const char* fontFile, float fontSize, const Size& dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment = TextVAlignment::Top);
    ~LabelTTF() override;

    void setString(const char* text);
    void setString(const std::string& text) { setString(text.c_str()); }
    const std::string& getString() const { return _text; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontName(const char* fontFile);
    const std::string& getFontName() const { return _fontFile; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);

private:
    LabelTTF() = default;
    void render();

    std::string _text;
    std::string _fontFile;
    float _fontSize = 12.f;
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::Center;
    TextVAlignment _vAlign = TextVAlignment::Top;
};

} // namespace engine
