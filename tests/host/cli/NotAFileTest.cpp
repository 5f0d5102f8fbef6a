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

} // namespace
