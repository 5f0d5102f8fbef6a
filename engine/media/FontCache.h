#pragma once

#include <map>
#include <string>
#include <utility>

#include <SDL_ttf.h>

namespace engine {

// Opened font files by full path and point size, for the font-file labels. The fonts stay open
// until the instance is destroyed. Main loop only.
class FontCache {
public:
    static FontCache* getInstance();
    // Closes every font (they are opened again on next use).
    static void destroyInstance();

    // The font file at the size (rounded, 1 to 1000 points), opened on first use (starting the
    // font renderer if needed); null, reported once, when it cannot be found or opened.
    TTF_Font* fontFor(const std::string& file, float size);

    std::size_t getFontCount() const { return _fonts.size(); }

private:
    FontCache() = default;
    ~FontCache();

    std::map<std::pair<std::string, int>, TTF_Font*> _fonts;
};

} // namespace engine
