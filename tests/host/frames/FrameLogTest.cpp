// The frame log of a real run, and its summary by scripts/frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/ProgramCommand.h"
#include "support/TempDir.h"

namespace {

using testing_support::textLines;

testing_support::CommandOutcome run(const testing_support::TempDir& dir, const std::string& command) {
    return testing_support::runCommand(command, dir.path());
}

std::string game() {
    return testing_support::shellProgramCommand(std::string(SWINGSHOT_BINARY_DIR) + "/swingshot");
}

} // namespace

TEST(FrameLog, OneLinePerFrameWithItsTimesAndTheScreenOnTop) {
    testing_support::TempDir dir;
    const testing_support::CommandOutcome r =
        run(dir, game() +
                     " --headless --renderer software --frames 40 --ads fill --ad-seconds 0 --quiet"
                     " --save-dir '" +
                     dir.file("save") + "' --frame-log '" + dir.file("f.log") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> log = textLines(testing_support::readTextFile(dir.file("f.log")));
    ASSERT_EQ(log.size(), 40u);
    // Frame number, milliseconds of work, milliseconds of the whole frame and screen name. Both
    // times need exactly three decimals, and a further field would fail the match.
    const std::regex line("^([0-9]+) ([0-9]+\\.[0-9]{3}) ([0-9]+\\.[0-9]{3}) ([A-Za-z_:]+)$");
    std::vector<std::string> screens;
    for (std::size_t i = 0; i < log.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(log[i], m, line)) << log[i];
        // Numbers start at 1 and follow the line index, so a skipped or repeated frame shows at
        // once.
        EXPECT_EQ(std::stoul(m[1]), i + 1) << log[i];
        EXPECT_GE(std::stod(m[3]), std::stod(m[2])) << "the whole frame holds its work: " << log[i];
        // Keeps a name only when it differs from the last one kept: A, A, B gives A, B. A return
        // to an earlier screen would add a third entry and fail the comparison below.
        if (screens.empty() || screens.back() != m[4]) screens.push_back(m[4]);
    }
    // A new player: the logo's half second, then the daily reward over the battle.
    EXPECT_EQ(screens, (std::vector<std::string>{"logoLayer", "LoginReward"}));

    // The save folder is the one that has just worked, which leaves the log's missing parent
    // folders as the cause of the failure.
    const testing_support::CommandOutcome bad =
        run(dir, game() + " --headless --frames 5 --save-dir '" + dir.file("save") + "' --frame-log '" +
                     dir.file("no/such/folder/f.log") + "'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(textLines(bad.err).size(), 1u) << bad.err;
    EXPECT_NE(bad.err.find("frame log"), std::string::npos) << bad.err;
}

// Headless frames keep the frame rate when asked: the whole frames add up to the run's length (a late
// start may be caught up by a few frames at most).
TEST(FrameLog, PacedHeadlessFramesTakeTheirSixtiethOfASecond) {
    testing_support::TempDir dir;
    const testing_support::CommandOutcome r =
        run(dir, game() + " --headless --paced --frames 30 --quiet --save-dir '" + dir.file("save") +
                     "' --frame-log '" + dir.file("f.log") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    double whole = 0.0;
    const std::vector<std::string> log = textLines(testing_support::readTextFile(dir.file("f.log")));
    ASSERT_EQ(log.size(), 30u);
    // Leaves out the last line, so 29 of the 30 frames are added up.
    for (std::size_t i = 0; i + 1 < log.size(); ++i) {
        std::istringstream fields(log[i]);
        double frame = 0, work = 0, total = 0;
        // Reads the three numbers and leaves the screen name; only the third, the whole frame,
        // goes into the sum.
        fields >> frame >> work >> total;
        whole += total;
    }
    // 29 frames at sixty a second take about 483 ms; allowing for five caught up, the bound is 24
    // frames or 400 ms. There is no upper bound, so a slow machine does not fail the test.
    EXPECT_GE(whole, (29 - 5) * 1000.0 / 60.0);
}

TEST(FrameLog, TheSummaryGivesMedianPercentileWorstAndTheSlowFramesWithTheirScreen) {
    testing_support::TempDir dir;
    {
        // The block closes the stream, and so flushes the log, before the script reads it.
        std::ofstream log(dir.file("f.log"));
        // At 90 ms this would be the worst frame by far; the summary has to set it aside and say
        // so.
        log << "1 90.000 90.000 logoLayer\n";
        // Frames 2 to 200 make the 199 that are counted: 198 with 2 ms of work and one, frame 150,
        // with 24.5 ms.
        for (int frame = 2; frame <= 200; ++frame) {
            const bool slow = frame == 150;
            log << frame << (slow ? " 24.500 25.000 LevelUpLayer\n" : " 2.000 16.667 GameMainLayer\n");
        }
        // Must be counted on stderr and passed over, without ending the summary.
        log << "not a frame line\n";
    }
    const std::string script =
        std::string("'") + SWINGSHOT_SOURCE_DIR + "/scripts/frames' '" + dir.file("f.log") + "'";
    const testing_support::CommandOutcome summary = run(dir, script + " --check 20,17.5");
    EXPECT_EQ(summary.status, 1) << "one frame's work is over 20 ms";
    EXPECT_NE(summary.out.find("199 frames"), std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find("left out: frame 1, work 90.00 ms"), std::string::npos) << summary.out;
    // One slow frame in 199 is about half a percent, so the 99th percentile still falls on a 2 ms
    // frame: by rank it is the 198th of the sorted values, and the slow one is the 199th.
    EXPECT_NE(
        summary.out.find("median    2.00 ms   p99    2.00 ms   worst   24.50 ms (frame 150, LevelUpLayer)"),
        std::string::npos)
        << summary.out;
    EXPECT_NE(summary.out.find(
                  "frames over 20 ms: 1\n  frame    150  work   24.50 ms  whole   25.00 ms  LevelUpLayer"),
              std::string::npos)
        << summary.out;
    EXPECT_NE(summary.err.find("1 line(s)"), std::string::npos) << summary.err;
    // 24.5 ms of work is within 25. The whole time of frame 150, 25 ms, is over 17.5 here as well
    // and the check still passes, so the second number is not a limit on each whole frame.
    EXPECT_EQ(run(dir, script + " --check 25,17.5").status, 0);
    // Zero also confirms that the first frame, with its 90 ms, stays out of this count.
    EXPECT_EQ(run(dir, script + " --over 30").out.find("frames over 30 ms: 0") != std::string::npos, true);
}
