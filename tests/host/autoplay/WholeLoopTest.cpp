// The built-in player through the whole loop: the real binary from a new save, and (long runs
// only) the game in this process so the resting counts can be read after every stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "host/App.h"
#include "host/CommandLine.h"
#include "host/autoplay/AutoPlayer.h"
#include "support/ProgramCommand.h"
#include "support/TempDir.h"

namespace {

struct GameRun {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the built game with the arguments (no shell: the arguments are ours), collecting stdout.
GameRun runGame(const std::vector<std::string>& args) {
    std::string command =
        testing_support::shellProgramCommand(std::string(SWINGSHOT_BINARY_DIR) + "/swingshot");
    for (const std::string& a : args)
        command += " '" + a + "'";
    GameRun run;
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    std::string line;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) {
        line += buffer.data();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            run.lines.push_back(line);
            line.clear();
        }
    }
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::regex kResult("^stage ([0-9]+) (won, .+ gold|lost)$");
const std::regex
    kSummary("^([0-9]+) stages?: ([0-9]+) won, ([0-9]+) lost; gold .+ earned \\(stages .+, rewards .+\\), .+ "
             "spent; [0-9]+ frames, [0-9.]+ s of play$");

TEST(WholeLoop, TenStagesFromANewSaveAreSavedAndRecordedInOrder) {
    testing_support::TempDir dir;
    const std::string save = dir.path() + "/save";
    const std::string analytics = dir.path() + "/analytics.jsonl";
    GameRun run = runGame({"--headless", "--autoplay", "--stages", "10", "--seed", "7", "--ads", "none",
                           "--save-dir", save, "--analytics", analytics, "--quiet"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 11u);
    int won = 0;
    int highest = 0;
    for (int i = 0; i < 10; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(run.lines[i], m, kResult)) << run.lines[i];
        const int stage = std::stoi(m[1]);
        // A stage is played until won: the next result is the same stage or the one after.
        EXPECT_TRUE(stage == highest + 1 || stage == highest || (highest == 0 && stage == 1)) << run.lines[i];
        if (m[2].str() != "lost") {
            ++won;
            highest = stage;
        }
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_match(run.lines[10], m, kSummary)) << run.lines[10];
    EXPECT_EQ(std::stoi(m[1]), 10);
    EXPECT_EQ(std::stoi(m[2]), won);
    EXPECT_EQ(std::stoi(m[3]), 10 - won);
    EXPECT_GE(won, 5) << "a new player should win most of the first stages";

    // The progress is in the save: the stage after the highest won.
    GameRun printed = runGame({"--print-save", "--save-dir", save});
    ASSERT_EQ(printed.status, 0);
    std::string saveText;
    for (const std::string& line : printed.lines)
        saveText += line + "\n";
    EXPECT_NE(saveText.find("\"curStage\" : " + std::to_string(highest + 1)), std::string::npos) << saveText;

    // One analytics line per event, in the order they happened.
    std::stringstream log(readFile(analytics));
    std::vector<std::string> events;
    const std::regex kEvent("^\\{\"time\": [0-9]+, \"event\": \"([A-Za-z_]+)\", \"value\": \"[^\"]*\"\\}$");
    for (std::string line; std::getline(log, line);) {
        std::smatch e;
        ASSERT_TRUE(std::regex_match(line, e, kEvent)) << line;
        events.push_back(e[1]);
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "LoginReward_withoutAds");
    int ends = 0;
    std::string previous;
    for (const std::string& event : events) {
        if (event == "Stage_Win" || event == "Stage_Lose") ++ends;
        // Each stage ends before the next one starts.
        if (event == "play_stage") {
            EXPECT_TRUE(previous != "Stage_Win" && previous != "Stage_Lose");
        }
        previous = event;
    }
    EXPECT_EQ(ends, 10);
}

// "1.23K" -> 1230.
double amount(const std::string& text) {
    const double value = std::stod(text);
    return !text.empty() && text.back() == 'K'   ? value * 1000.0
           : !text.empty() && text.back() == 'M' ? value * 1e6
                                                 : value;
}

// Without advertisements the player spends what it earns and keeps winning: it neither saves for
// ever nor stops shopping after a long visit.
TEST(WholeLoop, WithoutAdvertisementsFortyResultsReachStageThirtyAndTheGoldIsSpent) {
    testing_support::TempDir dir;
    GameRun run = runGame({"--headless", "--autoplay", "--stages", "40", "--seed", "7", "--ads", "none",
                           "--save-dir", dir.path() + "/save", "--quiet"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 41u);
    int highest = 0;
    for (int i = 0; i < 40; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(run.lines[i], m, kResult)) << run.lines[i];
        if (m[2].str() != "lost") highest = std::max(highest, std::stoi(m[1]));
    }
    EXPECT_GE(highest, 30);
    std::smatch m;
    const std::regex gold("gold ([0-9.]+[KM]?) earned \\(.+\\), ([0-9.]+[KM]?) spent");
    ASSERT_TRUE(std::regex_search(run.lines[40], m, gold)) << run.lines[40];
    EXPECT_GE(amount(m[2]), 0.7 * amount(m[1])) << run.lines[40];
}

TEST(WholeLoop, WithAdvertisementsTheOffersAreTaken) {
    testing_support::TempDir dir;
    const std::string analytics = dir.path() + "/analytics.jsonl";
    GameRun run =
        runGame({"--headless", "--autoplay", "--stages", "4", "--seed", "7", "--ads", "fill", "--ad-seconds",
                 "0", "--save-dir", dir.path() + "/save", "--analytics", analytics, "--quiet"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 5u);
    const std::string log = readFile(analytics);
    EXPECT_NE(log.find("\"LoginReward_withAds\""), std::string::npos);
    EXPECT_NE(log.find("\"StageCollection_roll\""), std::string::npos);
    EXPECT_EQ(log.find("\"LoginReward_withoutAds\""), std::string::npos);
}

// The summary says what its gold counts: the stage lines add up to its stage part, and the last
// stage's coins are collected (and saved) before the run ends.
TEST(WholeLoop, SummaryGoldAddsUpToTheStageLinesAndTheSave) {
    testing_support::TempDir dir;
    const std::string save = dir.path() + "/save";
    GameRun run = runGame({"--headless", "--autoplay", "--stages", "1", "--seed", "7", "--ads", "none",
                           "--save-dir", save, "--quiet"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    std::smatch line;
    ASSERT_TRUE(std::regex_match(run.lines[0], line, std::regex("^stage 1 won, ([0-9.]+) gold$")))
        << run.lines[0];
    std::smatch m;
    const std::regex summary(
        "^1 stage: 1 won, 0 lost; gold ([0-9.]+) earned \\(stages ([0-9.]+), rewards ([0-9.]+)\\), "
        "([0-9.]+) spent; .*");
    ASSERT_TRUE(std::regex_match(run.lines[1], m, summary)) << run.lines[1];
    EXPECT_NEAR(amount(m[2]), amount(line[1]), 1.0) << run.lines[1];
    EXPECT_NEAR(amount(m[1]), amount(m[2]) + amount(m[3]), 1.0) << run.lines[1];

    GameRun printed = runGame({"--print-save", "--save-dir", save});
    ASSERT_EQ(printed.status, 0);
    std::string text;
    for (const std::string& l : printed.lines)
        text += l + "\n";
    std::smatch g;
    ASSERT_TRUE(std::regex_search(text, g, std::regex("\"gold\" : ([0-9.e+]+)"))) << text;
    EXPECT_NEAR(std::stod(g[1]), amount(m[1]) - amount(m[4]), 2.0) << text;
}

TEST(WholeLoop, BadArgumentsEndWithAMessageAndTouchNothing) {
    testing_support::TempDir dir;
    GameRun run =
        runGame({"--headless", "--autoplay", "--stages", "ten", "--save-dir", dir.path() + "/save"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.lines.empty());
}

#ifdef SWINGSHOT_LONG_TESTS
// A hundred stages in this process: after every cleared battle nothing of the stage is left but
// the hidden stage panel, and neither the scene nor the memory grows.
TEST(WholeLoopLong, HundredStagesReturnToRestingCounts) {
    testing_support::TempDir dir;
    host::Options options;
    options.surface.headless = true;
    options.autoplay.on = true;
    options.autoplay.stages = 100;
    options.seedGiven = true;
    options.seed = 11;
    options.services.ads = "fill";
    options.services.adSeconds = 0.0;
    options.save.dir = dir.path() + "/save";
    options.quiet = true;
    ASSERT_EQ(host::runApp(options, std::string(SWINGSHOT_BINARY_DIR) + "/swingshot"), 0);
    host::AutoPlayer* player = host::AutoPlayer::current();
    ASSERT_NE(player, nullptr);
    const auto& rests = player->getRests();
    ASSERT_EQ(rests.size(), 100u);
    for (const auto& rest : rests) {
        SCOPED_TRACE("stage " + std::to_string(rest.stage));
        EXPECT_EQ(rest.bullets, 0u);
        EXPECT_EQ(rest.coins, 0u);
        EXPECT_EQ(rest.bodies, 4u); // the four edges around the battle
    }
    // With the same roster the scene outside the stage panel is the same size every time.
    for (std::size_t i = 1; i < rests.size(); ++i) {
        if (rests[i].followers != rests[i - 1].followers || rests[i].popups != rests[i - 1].popups) continue;
        EXPECT_EQ(rests[i].nodes, rests[i - 1].nodes) << "after stage " << rests[i].stage;
        EXPECT_EQ(rests[i].labels, rests[i - 1].labels) << "after stage " << rests[i].stage;
    }
    // Memory settles once every sheet and skeleton is loaded.
    EXPECT_LT(rests.back().residentKiB, rests[rests.size() / 4].residentKiB + 32u * 1024u);
}
#endif

} // namespace
