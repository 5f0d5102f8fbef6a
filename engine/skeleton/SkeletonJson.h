#pragma once

#include <string>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// Reads skeleton JSON (the 3.8 export layout; the older object skin layout and 3.7 curve arrays
// too). Region attachments find their images in the atlas; other attachment kinds, constraints
// and deforms are skipped and reported once per file. Broken parts (unknown bones or slots,
// parents that are not defined before their children, bad values) are reported once and left
// out; numbers are clamped to a sane range, key times to ten minutes. logName names the file in
// warnings.
class SkeletonJson {
public:
    // Parses text; answers autoreleased data (holding the atlas) or null when the text is not a
    // skeleton at all. atlas may be null: attachments then have no region and draw nothing.
    static SkeletonData* readSkeletonData(const std::string& text, Atlas* atlas, float scale,
                                          const std::string& logName);
    // Reads the file through FileUtils; null (reported) when missing or unusable.
    static SkeletonData* readSkeletonDataFile(const std::string& file, Atlas* atlas, float scale);
};

} // namespace engine
