// Who may use a save directory, and what happens when the save cannot be written: the real
// application, run as a child process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ReliabilitySupport.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

using namespace reliability;
namespace fs = std::filesystem;

namespace {

// The unprivileged user a root run drops to, so that file permissions mean something.
constexpr int kNobody = 65534;

std::vector<std::string> play(const std::string& saveDir, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--headless", "--autoplay", "--save-dir", saveDir,        "--assets",
                                     assetsPath(), "--seed",     "5",          "--ad-seconds", "0"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The saved stage, read as --print-save shows it; 0 when there is none yet.
int savedStage(const std::string& dir, const std::string& workDir) {
    Json::Value save;
    std::string why;
    if (!printSave(dir, workDir, &save, &why)) return 0;
    return save["base_info"]["curStage"].asInt();
}

// Waits until the running copy has saved a stage of at least `stage` (it is well past its start).
bool waitForStage(const std::string& dir, const std::string& workDir, int stage) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (savedStage(dir, workDir) >= stage) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Waits until the running copy has said a line containing text on stderr.
bool waitForError(const Child& child, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (child.errorsSoFar().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The "stage N won, G gold" lines.
int wonLines(const std::string& out) {
    std::istringstream in(out);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.rfind("stage ", 0) == 0 && line.find(" won, ") != std::string::npos;
    return n;
}

// A stage is saved as won at once, its result line comes when its battle is cleared: an interrupted
// run may have saved one stage more than it printed.
void expectSavedProgress(int saved, int won, const std::string& out) {
    EXPECT_GE(saved, std::min(150, 1 + won)) << out;
    EXPECT_LE(saved, std::min(150, 2 + won)) << out;
}

} // namespace

// A second copy on a running copy's save stops at once with one line and touches nothing; so does a
// reset. Reading is allowed. The first copy plays on and keeps every stage it won; after it ends (or is
// killed) the directory is free again.
TEST(SaveAccess, SecondCopyStopsAndTheFirstKeepsAllItsProgress) {
    testing_support::TempDir temp;
    const std::string saveDir = temp.file("save");
    Child first(appPath(), play(saveDir), quietDevices(), temp.path());
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitForStage(saveDir, temp.path(), 2)) << "the first copy never saved a won stage";

    const std::string inUse = "swingshot: the save in " + saveDir + " is in use by another running copy\n";
    struct Attempt {
        const char* what;
        std::vector<std::string> args;
    };
    const Attempt attempts[] = {
        {"play", play(saveDir, {"--stages", "3"})},
        {"reset", {"--reset-save", "--yes", "--save-dir", saveDir}},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.what);
        ChildResult second = runChild(appPath(), a.args, quietDevices(), temp.path(), 60);
        ASSERT_TRUE(second.exited) << "signal " << second.signal;
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.err, inUse);
        EXPECT_EQ(second.out, "");
    }
    EXPECT_GE(savedStage(saveDir, temp.path()), 2) << "--print-save reads while the first copy runs";
    // Stage 3 saved means stage 1's result line is out, so the summary has a won stage to count.
    ASSERT_TRUE(waitForStage(saveDir, temp.path(), 3)) << "the first copy stopped playing";

    ChildResult r = first.kill(SIGTERM);
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    const int won = wonLines(r.out);
    ASSERT_GE(won, 1) << r.out;
    EXPECT_EQ(linesContaining(r.out, ": " + std::to_string(won) + " won"), 1) << r.out;
    expectSavedProgress(savedStage(saveDir, temp.path()), won, r.out);
    for (const auto& entry : fs::directory_iterator(saveDir))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();

    // Killed outright, a copy leaves nothing held.
    Child killed(appPath(), play(saveDir), quietDevices(), temp.path());
    const int reached = savedStage(saveDir, temp.path());
    ASSERT_TRUE(waitForStage(saveDir, temp.path(), reached + 1));
    ChildResult k = killed.kill(SIGKILL);
    ASSERT_TRUE(k.signaled);
    ChildResult after = runChild(appPath(), play(saveDir, {"--stages", "1"}), quietDevices(), temp.path());
    ASSERT_TRUE(after.exited);
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(linesContaining(after.out, "stage "), 1) << after.out;
}

// Ctrl-C or SIGTERM during autoplay: the summary of what was played, and every won stage saved.
TEST(SaveAccess, InterruptedRunSaysItsSummaryAndKeepsItsProgress) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        testing_support::TempDir temp;
        const std::string saveDir = temp.file("save");
        Child run(appPath(), play(saveDir), quietDevices(), temp.path());
        ASSERT_TRUE(waitForStage(saveDir, temp.path(), 3));
        ChildResult r = run.kill(signal);
        ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
        EXPECT_EQ(r.status, 0) << r.err;
        const int won = wonLines(r.out);
        EXPECT_EQ(linesContaining(r.out, ": " + std::to_string(won) + " won"), 1) << r.out;
        expectSavedProgress(savedStage(saveDir, temp.path()), won, r.out);
    }
}

// A healthy save that cannot be written (read-only files, a read-only folder) ends the run with one
// line and a non-zero status; every file stays byte for byte, and --print-save still shows it. Run as
// root, the game runs as an unprivileged user (permissions do not bind root).
TEST(SaveAccess, ReadOnlySaveStopsWithOneLineAndIsLeftAsItWas) {
    const bool root = ::geteuid() == 0;
    const char* const setpriv = "/usr/bin/setpriv";
    if (root && !fs::exists(setpriv)) GTEST_SKIP() << "running as root without setpriv";
    auto asPlayer = [&](const std::vector<std::string>& args, const std::string& workDir) {
        if (!root) return runChild(appPath(), args, quietDevices(), workDir, 120);
        const std::vector<std::string> dropped = {setpriv, "--reuid=" + std::to_string(kNobody),
                                                  "--regid=" + std::to_string(kNobody), "--clear-groups"};
        return runChild(appPath(), args, quietDevices(), workDir, 120, dropped);
    };
    struct Case {
        const char* name;
        mode_t files, folder;
    };
    const Case cases[] = {{"read-only files", 0444, 0755}, {"read-only folder", 0644, 0555}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir temp;
        ::chmod(temp.path().c_str(), 0755);
        const std::string saveDir = temp.file("save");
        ChildResult first =
            runChild(appPath(), play(saveDir, {"--stages", "2"}), quietDevices(), temp.path());
        ASSERT_TRUE(first.exited && first.status == 0) << first.err;
        for (const auto& entry : fs::directory_iterator(saveDir)) {
            if (root) {
                ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
            }
            ASSERT_EQ(::chmod(entry.path().c_str(), c.files), 0);
        }
        if (root) {
            ASSERT_EQ(::chown(saveDir.c_str(), kNobody, kNobody), 0);
        }
        ASSERT_EQ(::chmod(saveDir.c_str(), c.folder), 0);
        const auto before = testing_support::snapshotFiles(saveDir);

        ChildResult r = asPlayer(play(saveDir, {"--stages", "2"}), temp.path());
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_NE(r.status, 0) << "played on as a new player that saves nothing";
        EXPECT_EQ(linesContaining(r.err, ""), 1) << r.err;
        EXPECT_NE(r.err.find(saveDir), std::string::npos) << r.err;
        EXPECT_EQ(linesContaining(r.out, "stage "), 0) << r.out;
        EXPECT_EQ(testing_support::snapshotFiles(saveDir), before);

        ChildResult printed = asPlayer({"--print-save", "--save-dir", saveDir}, temp.path());
        ASSERT_TRUE(printed.exited) << "signal " << printed.signal;
        EXPECT_EQ(printed.status, 0) << printed.err;
        Json::Value save;
        ASSERT_TRUE(Json::Reader().parse(printed.out, save, false)) << printed.out;
        EXPECT_GE(save["base_info"]["curStage"].asInt(), 3) << printed.out;
        EXPECT_EQ(testing_support::snapshotFiles(saveDir), before);
        ::chmod(saveDir.c_str(), 0755);
    }
}

// A save whose writes the file refuses (here a trigger) plays on, says so once, ends with a non-zero
// status, and keeps what was saved before.
TEST(SaveAccess, RefusedWritesAreSaidOnceAndFailTheRun) {
    testing_support::TempDir temp;
    const std::string saveDir = temp.file("save");
    ChildResult first = runChild(appPath(), play(saveDir, {"--stages", "1"}), quietDevices(), temp.path());
    ASSERT_TRUE(first.exited && first.status == 0) << first.err;
    SaveState before;
    ASSERT_TRUE(readStore(saveDir, &before));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((saveDir + "/settings.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(
            db, "CREATE TRIGGER full BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    ChildResult r = runChild(appPath(), play(saveDir, {"--stages", "2"}), quietDevices(), temp.path());
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_NE(r.status, 0) << "nothing was saved, yet the run reported success";
    EXPECT_EQ(linesContaining(r.err, "settings.db"), 1) << r.err;
    EXPECT_NE(r.err.find("disk full"), std::string::npos) << r.err;
    EXPECT_GE(linesContaining(r.out, "stage "), 2) << "the game played on\n" << r.out;
    SaveState after;
    ASSERT_TRUE(readStore(saveDir, &after));
    EXPECT_EQ(saveEntries(after), saveEntries(before));
}

// A disk that fills while the game runs: it says so once and plays on; once there is room again the
// next change is saved, with what could not be saved meanwhile, and says so; nothing was lost, so the
// run ends with status 0; nothing saved before is lost. On a small real filesystem that the test fills.
TEST(SaveAccess, AFullDiskSavesAgainOnceThereIsRoomAndTheRunEndsWell) {
    testing_support::SmallDisk disk(1 << 20);
    if (!disk.isMounted()) GTEST_SKIP() << disk.why();
    testing_support::TempDir temp; // the children's output stays off the small disk
    const std::string saveDir = disk.file("save");
    ChildResult first = runChild(appPath(), play(saveDir, {"--stages", "2"}), quietDevices(), temp.path());
    ASSERT_TRUE(first.exited && first.status == 0) << first.err;
    const int before = savedStage(saveDir, temp.path());
    ASSERT_GE(before, 2);

    // Room for the store's index file (32 KB) and nothing more: the first commit finds none for the log.
    ASSERT_TRUE(disk.fill(32 * 1024));
    Child run(appPath(), play(saveDir), quietDevices(), temp.path());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(waitForError(run, "cannot save")) << run.errorsSoFar();
    EXPECT_EQ(savedStage(saveDir, temp.path()), before);
    disk.unfill();
    ASSERT_TRUE(waitForStage(saveDir, temp.path(), before + 2)) << "saving did not go on";

    ChildResult r = run.kill(SIGTERM);
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
    EXPECT_EQ(r.status, 0) << "everything was saved in the end, yet the run reported a failure\n" << r.err;
    EXPECT_EQ(linesContaining(r.err, "settings.db"), 2) << r.err;
    EXPECT_EQ(linesContaining(r.err, "written again"), 1) << r.err;
    // Every stage won in this run is saved, those won while the disk was full among them.
    const int won = wonLines(r.out);
    ASSERT_GE(won, 1) << r.out;
    expectSavedProgress(savedStage(saveDir, temp.path()) - (before - 1), won, r.out);
}

// Little room from the start, and none coming back: the store's log is folded into the file every few
// stages and then written over, and a commit that meets the log's end folds it in and writes it over at
// once, so a 30-stage run keeps every stage without a failure, silently, with status 0. A save made
// when there was room leaves the file its pages: then less room is enough.
TEST(SaveAccess, LittleRoomOnTheDiskKeepsEveryStage) {
    const struct {
        bool saveBefore;
        std::uint64_t room;
    } cases[] = {{false, 120 * 1024}, {true, 48 * 1024}, {true, 64 * 1024}, {true, 96 * 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.saveBefore ? "a save, then " : "a new player, ") + std::to_string(c.room >> 10) +
                     " KB free");
        testing_support::SmallDisk disk(400 * 1024);
        if (!disk.isMounted()) GTEST_SKIP() << disk.why();
        testing_support::TempDir temp;
        const std::string saveDir = disk.file("save");
        int wonBefore = 0;
        if (c.saveBefore) {
            ChildResult first =
                runChild(appPath(), play(saveDir, {"--stages", "1"}), quietDevices(), temp.path());
            ASSERT_TRUE(first.exited && first.status == 0) << first.err;
            wonBefore = wonLines(first.out);
        }
        ASSERT_TRUE(disk.fill(c.room));
        ChildResult r = runChild(appPath(), play(saveDir, {"--stages", "30"}), quietDevices(), temp.path());
        ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const int won = wonBefore + wonLines(r.out);
        EXPECT_EQ(linesContaining(r.out, "stage "), 30) << r.out;
        EXPECT_EQ(savedStage(saveDir, temp.path()), std::min(150, 1 + won)) << r.out;
    }
}
