// The run core under the three hosts' ways of driving it: the desktop's loop of steps, a page's
// animation frames at changing display rates, a Java host's initialisation and render calls. Each
// plays the same seeded frames in a process of its own; all must leave the same save, the same
// analytics and the same last picture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/ProgramCommand.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kFrames = "3600";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Left {
    std::string save, analytics, frames;
};

Left play(const testing_support::TempDir& dir, const std::string& style) {
    const std::string folder = dir.file(style);
    const std::string command = testing_support::shellProgramCommand(SWINGSHOT_STYLE_RUNNER) + " " + style +
                                " '" + folder + "' " + kFrames;
    std::system(("mkdir -p '" + folder + "'").c_str());
    const testing_support::CommandOutcome outcome = testing_support::runCommand(command, folder);
    EXPECT_EQ(outcome.status, 0) << style << ": " << outcome.err;
    return {slurp(folder + "/save.txt"), slurp(folder + "/analytics.jsonl"), slurp(folder + "/frames.txt")};
}

TEST(ThreeHosts, PlayTheSameSeededFramesToTheSameSaveAndAnalytics) {
    testing_support::TempDir dir;
    const Left desktop = play(dir, "desktop");
    // Something happened worth comparing: a stage was played to its end and bought from.
    EXPECT_NE(desktop.analytics.find("\"event\": \"play_stage\""), std::string::npos) << desktop.analytics;
    EXPECT_NE(desktop.analytics.find("\"event\": \"Stage_"), std::string::npos) << desktop.analytics;
    EXPECT_NE(desktop.save.find("base_info={"), std::string::npos) << desktop.save;
    EXPECT_EQ(desktop.frames.rfind(std::string(kFrames) + " " + kFrames + " ordered ", 0), 0u)
        << desktop.frames;
    for (const char* style : {"browser", "java"}) {
        const Left other = play(dir, style);
        EXPECT_EQ(other.save, desktop.save) << style;
        EXPECT_EQ(other.analytics, desktop.analytics) << style;
        EXPECT_EQ(other.frames, desktop.frames) << style;
    }
}

} // namespace
