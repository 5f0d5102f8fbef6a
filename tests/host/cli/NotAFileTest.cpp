// Files that are not files: a FIFO or a directory where the game reads or writes a file never holds
// the run. What must be a file is refused in one line, an output FIFO that nothing reads is refused
// (or, for analytics, that line is lost).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameScript.h"

namespace {

using cli_test::game;
using cli_test::kHangs;
using cli_test::lines;

TEST(NotAFile, AFifoOrAFolderNeverHoldsTheRun) {
    testing_support::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directories(dir.file("store-fifo"));
    ASSERT_EQ(::mkfifo(dir.file("store-fifo/settings.db").c_str(), 0644), 0);
    std::filesystem::create_directories(dir.file("lock-fifo"));
    ASSERT_EQ(::mkfifo(dir.file("lock-fifo/settings.lock").c_str(), 0644), 0);
    std::ofstream(dir.file("lock-fifo/settings.db")).flush();
    const std::string play = "--headless --frames 30 --save-dir " + dir.file("save");
    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {"--replay " + fifo, ": cannot read: it is a FIFO, not a file"},
        {"--replay " + dir.path(), ": cannot read: it is a directory, not a file"},
        {"--print-save --save-dir " + dir.file("store-fifo"), "settings.db is a FIFO, not a file of a save"},
        {"--headless --frames 30 --save-dir " + dir.file("store-fifo"), "settings.db is a FIFO"},
        {"--headless --frames 30 --save-dir " + dir.file("lock-fifo"), "settings.lock is a FIFO"},
        {"--reset-save --yes --save-dir " + dir.file("lock-fifo"), "settings.lock is a FIFO"},
        {play + " --record " + fifo, "cannot write the recording " + fifo + ": nothing reads that FIFO"},
        {play + " --frame-log " + fifo, "cannot write the frame log " + fifo + ": nothing reads that FIFO"},
        {play + " --screenshot " + fifo, "is a FIFO, not a file for the picture"},
        {play + " --screenshot " + dir.path(), "is a directory, not a file for the picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const testing_support::CommandOutcome run =
            testing_support::runCommand(kHangs + game() + " " + c.args, dir.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(lines(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }

    // Analytics are written line by line as they come: with nothing reading, a line is lost (said
    // once), and play goes on.
    const testing_support::CommandOutcome analytics = testing_support::runCommand(
        kHangs + game() + " --headless --autoplay --ad-seconds 0 --seed 3 --frames 1200 --save-dir " +
            dir.file("analytics-save") + " --analytics " + fifo,
        dir.path());
    EXPECT_EQ(analytics.status, 0) << analytics.err;
    EXPECT_EQ(lines(analytics.err), 1) << analytics.err;
    EXPECT_NE(analytics.err.find("cannot open " + fifo + ": nothing reads that FIFO"), std::string::npos)
        << analytics.err;

    // A FIFO that something reads is written as any file.
    const testing_support::CommandOutcome read =
        cli_test::runScript(dir, "cat " + fifo + " >frames.txt &\n" + game() + " " + play +
                                     " --quiet --frame-log " + fifo + "\nstatus=$?; wait; exit $status\n");
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(lines(testing_support::readTextFile(dir.file("frames.txt"))), 30);
}

// Outputs on a FIFO that something holds open: analytics reach a reader that stops at the end of
// what it is given (cat) whole, and a recording whose reader takes nothing never holds the run, which
// plays to its end and says in one line that the recording could not be written.
TEST(NotAFile, AFifoThatIsReadGetsEveryLineAndOneThatIsNotNeverHoldsTheRun) {
    testing_support::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string play = game() + " --headless --autoplay --ad-seconds 0 --seed 3 --quiet --frames ";

    ASSERT_EQ(testing_support::runCommand(kHangs + play + "1200 --save-dir " + dir.file("file-save") +
                                              " --analytics " + dir.file("file.jsonl"),
                                          dir.path())
                  .status,
              0);
    const int expected = lines(testing_support::readTextFile(dir.file("file.jsonl")));
    ASSERT_GE(expected, 2);
    const testing_support::CommandOutcome read = cli_test::runScript(
        dir, "cat " + fifo + " >fifo.jsonl &\n" + play + "1200 --save-dir " + dir.file("fifo-save") +
                 " --analytics " + fifo + "\nstatus=$?; wait; exit $status\n");
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(lines(testing_support::readTextFile(dir.file("fifo.jsonl"))), expected) << read.err;

    // Opened for reading and writing by the shell: a reader that never reads. The recording of 12,000
    // frames is more than the FIFO holds.
    const testing_support::CommandOutcome held =
        cli_test::runScript(dir, "exec 3<>" + fifo + "\n" + play + "12000 --save-dir " +
                                     dir.file("record-save") + " --record " + fifo + "\n");
    EXPECT_EQ(held.status, 1) << held.err;
    EXPECT_EQ(lines(held.err), 1) << held.err;
    EXPECT_NE(
        held.err.find("cannot write the recording " + fifo + ": the reader of that FIFO takes nothing more"),
        std::string::npos)
        << held.err;
    EXPECT_NE(held.out.find("12000 frames"), std::string::npos) << held.out;
}

} // namespace
