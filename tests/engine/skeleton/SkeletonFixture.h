#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

namespace skeleton_test {

inline std::string fixture(const std::string& name) {
    return std::string(SWINGSHOT_TEST_FIXTURES) + "/skeleton/" + name;
}

// Loads the hand-made hero skeleton; the data is retained for the test's life.
inline engine::SkeletonData* loadHero() {
    engine::Atlas* atlas = engine::Atlas::createWithFile(fixture("hero.atlas"));
    engine::SkeletonData* data = engine::SkeletonJson::readSkeletonDataFile(fixture("hero.json"), atlas, 1.f);
    if (data) data->retain();
    return data;
}

// Collects the engine's warnings while alive.
class LogCapture {
public:
    LogCapture() {
        engine::log::resetOnce();
        engine::log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::log::setSink(nullptr); }
    std::vector<std::string> lines;
};

} // namespace skeleton_test
