/*
 * Draws text through SDL_ttf into a single pixel buffer and makes that the label's texture.
 * Creation fills in the fields and renders once; each setter stores its value and renders again,
 * so several changes in a row cost several full renders. Rendering fetches the font, breaks the
 * text into lines, settles the bitmap size, composes the lines as white coverage and uploads the
 * result.
 */
#include "engine/scene/LabelTTF.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/base/Log.h"
#include "engine/media/FontCache.h"

namespace engine {

namespace {

// Empty text and a failed measurement both give 0, which the wrapping code takes as fitting.
int textWidth(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Splits at newlines, then wraps words at maxWidth (0: no wrapping).
std::vector<std::string> breakLines(TTF_Font* f, const std::string& text, int maxWidth) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // A paragraph that fits is kept as it stands, spaces included; an empty one still yields
        // an empty line, so blank lines keep their height.
        if (maxWidth <= 0 || textWidth(f, para) <= maxWidth) {
            out.push_back(para);
        } else {
            std::string line;
            std::size_t i = 0;
            // The bound includes size() so that a trailing space ends in one last empty word,
            // where find() reports no more spaces and the loop stops.
            while (i <= para.size()) {
                std::size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string trial = line.empty() ? word : line + " " + word;
                // A word is never split: one wider than maxWidth gets a line to itself and is
                // cropped when the pixels are copied. If five characters fit, "aa bb cc" becomes
                // "aa bb" and "cc".
                if (!line.empty() && textWidth(f, trial) > maxWidth) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = trial;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

} // namespace

LabelTTF* LabelTTF::create(const char* text, const char* fontFile, float fontSize) {
    return create(text, fontFile, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const char* text, const char* fontFile, float fontSize, const Size& dimensions,
                           TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* l = new LabelTTF();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->_text = text ? text : "";
    l->_fontFile = fontFile ? fontFile : "";
    l->_fontSize = fontSize;
    l->_dimensions = dimensions;
    l->_hAlign = hAlignment;
    l->_vAlign = vAlignment;
    l->render();
    l->autorelease();
    return l;
}

LabelTTF::~LabelTTF() = default;

void LabelTTF::setString(const char* text) {
    std::string t = text ? text : "";
    // Unchanged text skips the costly render, so callers may set the same string repeatedly.
    if (t == _text) return;
    _text = t;
    render();
}

void LabelTTF::setFontSize(float size) {
    _fontSize = size;
    render();
}

void LabelTTF::setFontName(const char* fontFile) {
    _fontFile = fontFile ? fontFile : "";
    render();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    _dimensions = dimensions;
    render();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment a) {
    _hAlign = a;
    render();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
    _vAlign = a;
    render();
}

void LabelTTF::render() {
    TTF_Font* font = _fontFile.empty() ? nullptr : FontCache::getInstance()->fontFor(_fontFile, _fontSize);
    // Fractions round up, so 99.2 becomes 100. Zero or a negative size means no limit: no
    // wrapping, and the text sets the extent.
    int boxW = int(std::ceil(std::max(0.f, _dimensions.width)));
    int boxH = int(std::ceil(std::max(0.f, _dimensions.height)));
    std::vector<std::string> lines;
    int lineH = 0, textW = 0;
    if (font) {
        lines = breakLines(font, _text, boxW);
        lineH = TTF_FontLineSkip(font);
        for (const std::string& l : lines)
            textW = std::max(textW, textWidth(font, l));
    }
    // Empty text still breaks into one empty line, hence the explicit zero height.
    int textH = _text.empty() ? 0 : lineH * int(lines.size());
    int w = boxW > 0 ? boxW : textW;
    int h = boxH > 0 ? boxH : textH;
    w = std::min(w, 8192);
    h = std::min(h, 8192);
    // Without a font or any area the texture is dropped, yet the requested box is still passed on
    // as the size. Empty text in a full box does not end here; it gets a transparent bitmap.
    if (!font || w <= 0 || h <= 0) {
        setTexture(nullptr);
        setTextureRect(Rect(), false, Size(float(std::max(0, boxW)), float(std::max(0, boxH))));
        return;
    }
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4, 0);
    // Text of height 60 in a box of 100 starts at 20 when centred. Taller text can make this
    // negative: 60 in 40 at the bottom gives -20, and the row check below crops the top.
    int top = _vAlign == TextVAlignment::Top      ? 0
              : _vAlign == TextVAlignment::Center ? (h - textH) / 2
                                                  : h - textH;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The row position comes from the index, so a skipped line still takes up its lineH.
        if (lines[i].empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        // On little-endian machines this format stores bytes as R, G, B, A, which is why alpha is
        // read at offset 3.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        if (!rgba) continue;
        int lx = _hAlign == TextHAlignment::Left     ? 0
                 : _hAlign == TextHAlignment::Center ? (w - rgba->w) / 2
                                                     : w - rgba->w;
        int ly = top + int(i) * lineH;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            int dy = ly + y;
            if (dy < 0 || dy >= h) continue;
            // Rows are stepped by pitch because a surface may pad them beyond four bytes per
            // pixel.
            const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                int dx = lx + x;
                if (dx < 0 || dx >= w) continue;
                std::uint8_t a = src[x * 4 + 3];
                // Line surfaces may overlap when taller than lineH. Keeping the larger coverage
                // stops a later line's clear rows from erasing earlier descenders: 200 under 0
                // stays 200.
                std::uint8_t* d = &px[(std::size_t(dy) * w + dx) * 4];
                // White glyphs, premultiplied.
                std::uint8_t m = std::max(d[3], a);
                d[0] = d[1] = d[2] = d[3] = m;
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    // Pixels are replaced in place when this label holds the sole reference and the texture has no
    // path; otherwise another holder would see its image change.
    if (_texture && _texture->getReferenceCount() == 1 && _texture->getPath().empty()) {
        _texture->updatePixels(w, h, std::move(px), true);
    } else {
        setTexture(Texture2D::createWithPixels(w, h, std::move(px), true));
    }
    _unflippedOffset = Point();
    // One bitmap pixel counts as one unit of label size, so the size reflects the rounding and the
    // 8192 cap above.
    setTextureRect(Rect(0, 0, float(w), float(h)), false, Size(float(w), float(h)));
}

} // namespace engine
