/*
 * Hands out opened SDL_ttf fonts, one per resolved path and whole point size. A request starts the
 * library if needed, resolves the path and rounds the size before the map is searched. The map
 * owns the fonts, so pointers handed out earlier dangle once the instance is destroyed.
 */
#include "engine/media/FontCache.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
FontCache* g_fonts = nullptr;
} // namespace

FontCache* FontCache::getInstance() {
    if (!g_fonts) g_fonts = new FontCache();
    return g_fonts;
}

void FontCache::destroyInstance() {
    delete g_fonts;
    g_fonts = nullptr;
}

FontCache::~FontCache() {
    for (auto& kv : _fonts)
        TTF_CloseFont(kv.second);
}

TTF_Font* FontCache::fontFor(const std::string& file, float size) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log::warnOnce("font", "cannot start the font renderer: %s", TTF_GetError());
        return nullptr;
    }
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) {
        log::warnOnce("font", "cannot find %s", file.c_str());
        return nullptr;
    }
    // Rounded before the key is built, so 23.6 and 24.2 share the 24 point font.
    int pt = std::clamp(int(std::lround(size)), 1, 1000);
    auto key = std::make_pair(full, pt);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(full.c_str(), pt);
    if (!f) {
        log::warnOnce("font", "cannot open %s: %s", file.c_str(), TTF_GetError());
        return nullptr;
    }
    _fonts[key] = f;
    return f;
}

} // namespace engine
