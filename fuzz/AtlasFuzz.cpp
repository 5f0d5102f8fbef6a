// Skeleton atlases from memory: parse, then place every region on an attachment.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

// Feeds the input to the atlas parser as text and puts an attachment on each region it yields,
// which exercises the offset maths and the lookup by name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::log::setQuiet(true);
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Atlas* atlas = engine::Atlas::createWithText(text, "dir", "fuzz.atlas");
    for (const engine::AtlasRegion& region : atlas->getRegions()) {
        // With two pages only 0 and 1 pass; the sign is tested before the cast to an unsigned
        // type.
        if (region.page < 0 || static_cast<std::size_t>(region.page) >= atlas->getPages().size())
            __builtin_trap();
        engine::RegionAttachment attachment;
        attachment.width = 32.f;
        attachment.height = 32.f;
        attachment.region = &region;
        attachment.updateOffset();
        atlas->findRegion(region.name);
    }
    // Emptied by hand, as no frame loop runs here, and only after the last use of the atlas's
    // regions.
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
