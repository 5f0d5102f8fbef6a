// What the page calls about the assets it fetches after the first battle frame: before the game
// starts, the size of each picture among them (its file, empty till then, makes a texture of that
// size instead of a failure); once they are in the game's folder, the textures made before are
// read from the real files.
#include <emscripten/emscripten.h>

#include "engine/media/TextureCache.h"

extern "C" EMSCRIPTEN_KEEPALIVE void swingshot_picture_on_its_way(const char* name, int pixelsWide,
                                                                  int pixelsHigh) {
    if (name) engine::TextureCache::getInstance()->notePictureSize(name, pixelsWide, pixelsHigh);
}

extern "C" EMSCRIPTEN_KEEPALIVE void swingshot_assets_arrived() {
    engine::TextureCache::getInstance()->reloadArrivedFiles();
}
