#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "ReliabilitySupport.h"
#include "support/TempDir.h"

using namespace reliability;

namespace {

// Kills the built-in player at random moments, restarting it each time on the same save. After every
// kill the stored state must be the last committed one (or the one whose commit the kill cut short),
// the three documents must parse, the stage must never go back, and the next start must play on.
void survivesKills(int kills, unsigned seed) {
    testing_support::TempDir temp;
    const std::string saveDir = temp.file("save");
    const std::string trace = temp.file("commits.trace");
    std::mt19937 random(seed);
    // Long enough to get past the start-up now and then, short enough to land anywhere in it.
    std::uniform_int_distribution<int> lifeMs(20, 700);
    std::vector<std::string> env = quietDevices();
    env.push_back("SWINGSHOT_FLUSH_TRACE=" + trace);

    int lastStage = 0;
    int firstStage = -1;
    int survived = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        Child child(tracedAppPath(),
                    {"--headless", "--autoplay", "--save-dir", saveDir, "--seed", std::to_string(seed + kill),
                     "--ad-seconds", "0", "--quiet"},
                    env, temp.path());
        ASSERT_TRUE(child.started());
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs(random)));
        ChildResult ended = child.kill();
        ASSERT_TRUE(ended.signaled) << "the player ended before the kill: status " << ended.status << "\n"
                                    << ended.err;

        SaveState stored;
        if (!readStore(saveDir, &stored)) continue; // killed before the store was created
        const std::vector<SaveState> commits = readTrace(trace);
        const SaveState now = saveEntries(stored);
        if (commits.empty()) {
            EXPECT_TRUE(now.empty()) << "entries on disk that no commit wrote";
            continue;
        }
        const bool last = now == commits.back();
        const bool cutShort = commits.size() >= 2 && now == commits[commits.size() - 2];
        ASSERT_TRUE(last || cutShort)
            << "the stored save is not the last committed state (" << commits.size() << " commits)";

        Json::Value save;
        std::string why;
        ASSERT_TRUE(printSave(saveDir, temp.path(), &save, &why)) << why;
        for (const char* key : {"base_info", "heros_info", "weapons_info"}) {
            if (!now.count(key)) continue; // the first start was cut before this document
            ASSERT_TRUE(save[key].isObject()) << key << " does not parse";
        }
        if (!now.count("base_info")) continue;
        const Json::Value& base = save["base_info"];
        const int stage = base["curStage"].asInt();
        EXPECT_GE(stage, 1);
        EXPECT_LE(stage, 150);
        EXPECT_GE(stage, lastStage) << "the stage went back";
        EXPECT_TRUE(std::isfinite(base["gold"].asDouble()));
        EXPECT_GE(base["gold"].asDouble(), 0.0) << "the player only buys what it can afford";
        lastStage = stage;
        if (firstStage < 0) firstStage = stage;
        ++survived;
    }
    EXPECT_GT(survived, kills / 2) << "too few kills landed after the save existed";
    // The runs play many stages between them: a store that kept only the first start's commit would
    // pass every check above.
    EXPECT_GT(lastStage, firstStage) << "no won stage was kept across the kills";

    // And it plays on: a clean run from what the kills left reaches its next result.
    ChildResult finish = runChild(appPath(),
                                  {"--headless", "--autoplay", "--stages", "1", "--save-dir", saveDir,
                                   "--seed", std::to_string(seed), "--ad-seconds", "0", "--quiet"},
                                  quietDevices(), temp.path(), 300);
    ASSERT_TRUE(finish.exited && finish.status == 0) << finish.err;
    EXPECT_EQ(linesContaining(finish.out, "stage "), 1) << finish.out;
    Json::Value save;
    std::string why;
    ASSERT_TRUE(printSave(saveDir, temp.path(), &save, &why)) << why;
    EXPECT_GE(save["base_info"]["curStage"].asInt(), lastStage);
    std::printf("[ figures  ] %d kills survived, stage %d -> %d\n", survived, firstStage,
                save["base_info"]["curStage"].asInt());
}

int killsFromEnvironment(int fallback) {
    const char* text = std::getenv("SWINGSHOT_KILLS");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

} // namespace

TEST(Durability, SaveSurvivesKillsAtRandomMoments) {
    survivesKills(killsFromEnvironment(15), 1234u);
}

#ifdef SWINGSHOT_LONG_TESTS
TEST(DurabilityLong, SaveSurvivesTwoHundredKills) {
    survivesKills(killsFromEnvironment(200) < 200 ? 200 : killsFromEnvironment(200), 98765u);
}
#endif
