// What the page calls once the assets it fetched after the first battle frame are in the game's
// folder: sheet pages the battle made from their empty stand-ins are read from the real files.
#include <emscripten/emscripten.h>

#include "engine/media/TextureCache.h"

extern "C" EMSCRIPTEN_KEEPALIVE void swingshot_assets_arrived() {
    engine::TextureCache::getInstance()->reloadArrivedFiles();
}
