// No picture, recording or log is ever written over the save: an output option that names one of
// the save directory's own files, however the path is spelt, is refused in one line before play and
// the store stays byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameScript.h"

namespace {

using cli_test::game;
using cli_test::lines;

TEST(OutputPaths, NoOutputOptionWritesIntoTheSavesOwnFiles) {
    testing_support::TempDir dir;
    const std::string save = dir.file("save");
    ASSERT_EQ(
        testing_support::runCommand(game() + " --headless --frames 30 --quiet --save-dir " + save, dir.path())
            .status,
        0);
    ASSERT_TRUE(std::filesystem::exists(save + "/settings.db"));
    std::filesystem::create_directory_symlink(save, dir.file("linked"));
    std::filesystem::create_symlink(save + "/settings.db", dir.file("to-store"));
    // Dangling until the store writes its log.
    std::filesystem::create_symlink(save + "/settings.db-wal", dir.file("to-log"));
    std::filesystem::create_hard_link(save + "/settings.db", dir.file("second-name"));
    const auto before = testing_support::snapshotFiles(save);

    const std::vector<std::string> paths = {
        save + "/settings.db",
        dir.file("save/../save/settings.db"),
        dir.file("linked/settings.db"),
        dir.file("to-store"),
        dir.file("to-log"),
        dir.file("second-name"),
        save + "/settings.lock",
        save + "/settings.db-shm",
    };
    const std::vector<std::string> options = {"--screenshot", "--record", "--frame-log", "--analytics",
                                              "--screenshot-every 1 --out"};
    for (const std::string& option : options) {
        for (const std::string& path : paths) {
            SCOPED_TRACE(option + " " + path);
            const testing_support::CommandOutcome run = testing_support::runCommand(
                game() + " --headless --frames 30 --save-dir " + save + " " + option + " " + path,
                dir.path());
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(lines(run.err), 1) << run.err;
            const std::string named =
                option.substr(option.rfind("--")) + " " + path + " is the save's own file";
            EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
            EXPECT_EQ(testing_support::snapshotFiles(save), before);
        }
    }

    // Beside the store is not in it.
    const testing_support::CommandOutcome beside = testing_support::runCommand(
        game() + " --headless --frames 30 --quiet --save-dir " + save + " --screenshot " + save +
            "/shot.png --frame-log " + save + "/settings.log",
        dir.path());
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_TRUE(std::filesystem::exists(save + "/shot.png"));
}

} // namespace
