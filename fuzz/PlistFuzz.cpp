// Sprite-sheet property lists from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "engine/media/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::SheetDescription sheet;
    engine::parseSpriteSheet(data, size, sheet);
    return 0;
}
