// Sprite-sheet property lists from arbitrary bytes, with whatever follows a closing </plist>.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/media/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::SheetDescription sheet;
    std::string error, remark;
    engine::parseSpriteSheet(data, size, sheet, &error, &remark);
    return 0;
}
