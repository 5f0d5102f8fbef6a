// Ending a run with a signal: the first ends it after its frame (a replay cut short says so and
// fails), a second ends the process at once, whatever the first is waiting for.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameScript.h"

using cli_test::game;
using cli_test::lines;

namespace {

// Both arrive while the game is stopped, so the second finds the first's mark.
TEST(Signals, ASecondEndsTheProcessAtOnce) {
    testing_support::TempDir dir;
    const std::string script = game() + " --headless --frames 100000000 --quiet --save-dir " +
                               dir.file("save") +
                               " --frame-log frames.log & game=$!\n"
                               "while [ ! -s frames.log ]; do sleep 0.01; done\n"
                               "kill -STOP $game; kill -INT $game; kill -TERM $game; kill -CONT $game\n"
                               "wait $game; echo $?\n";
    const testing_support::CommandOutcome run = cli_test::runScript(dir, script);
    ASSERT_EQ(run.status, 0) << run.err;
    // The shell's status of a process ended by a signal: 128 and its number.
    EXPECT_TRUE(run.out == "130\n" || run.out == "143\n") << run.out << run.err;
}

// Waiting for a line of the frame log: the run is well under way.
TEST(Signals, AnInterruptedReplayIsSaidAndFails) {
    testing_support::TempDir dir;
    std::ofstream(dir.file("long.rec"))
        << "swingshot-recording 2\nversion by-hand\nseed 1\nclock 1767225600 0\n"
           "picture offscreen 100x178\n5000000 end\n";
    const std::string script = game() +
                               " --replay long.rec --quiet --frame-log frames.log 2>replay.err & game=$!\n"
                               "while [ ! -s frames.log ]; do sleep 0.01; done\n"
                               "kill -TERM $game; wait $game; echo $?\n";
    const testing_support::CommandOutcome run = cli_test::runScript(dir, script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1\n");
    const std::string err = testing_support::readTextFile(dir.file("replay.err"));
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("long.rec: the replay was interrupted at frame "), std::string::npos) << err;
    EXPECT_NE(err.find(" of 5000000\n"), std::string::npos) << err;
}

} // namespace
