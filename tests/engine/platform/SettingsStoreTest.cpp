#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SmallDisk.h"
#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

SettingsStore* store() {
    return SettingsStore::getInstance();
}

// Gives bare file names, not paths. rfind with start 0 can match at the front alone, so it works
// as a prefix test.
std::vector<std::string> filesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// How many of this process's descriptors refer to the file.
int openDescriptorsOn(const std::string& path) {
    int n = 0;
    std::error_code ec;
    const fs::path wanted = fs::canonical(path, ec);
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code ignored;
        if (fs::read_symlink(entry.path(), ignored) == wanted) ++n;
    }
    return n;
}

// Forks a child that opens the store on dir, writes value under "held", flushes, tells the parent and
// waits to be killed. Answers its pid, or -1.
pid_t holdInChild(const std::string& dir, const std::string& value) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        if (!SettingsStore::getInstance()->open(dir)) _exit(2);
        SettingsStore::getInstance()->setStringForKey("held", value);
        if (!SettingsStore::getInstance()->flush()) _exit(3);
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(4);
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    const bool ok = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!ok && child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void TearDown() override {
        store()->close();
        store()->setBusyTimeout(SettingsStore::kDefaultBusyTimeoutMs);
        engine::log::setSink({});
    }
    void captureLog() {
        engine::log::setSink([this](const std::string& line) { logLines.push_back(line); });
    }
    testing_support::TempDir dir;
    std::vector<std::string> logLines;
};

TEST_F(SettingsStoreTest, StringsAndBoolsRoundTrip) {
    ASSERT_TRUE(store()->open(dir.path()));
    EXPECT_EQ(store()->getStringForKey("missing", "dflt"), "dflt");
    EXPECT_TRUE(store()->getBoolForKey("missing", true));
    // The length 25 is spelled out because the literal holds a NUL after 20 characters, where a
    // plain C string would end.
    store()->setStringForKey("text", std::string("multi\nline \"quoted\" \0 nul", 25));
    store()->setStringForKey("empty", "");
    store()->setBoolForKey("on", true);
    store()->setBoolForKey("off", false);
    store()->setStringForKey("notBool", "yes");
    EXPECT_TRUE(store()->hasKey("empty"));
    // An empty string is a stored value, so the default is not used.
    EXPECT_EQ(store()->getStringForKey("empty", "dflt"), "");
    ASSERT_TRUE(store()->flush());
    store()->close();

    ASSERT_TRUE(store()->open(dir.path()));
    EXPECT_EQ(store()->getStringForKey("text"), std::string("multi\nline \"quoted\" \0 nul", 25));
    EXPECT_TRUE(store()->getBoolForKey("on", false));
    EXPECT_FALSE(store()->getBoolForKey("off", true));
    EXPECT_TRUE(store()->getBoolForKey("notBool", true));
    EXPECT_TRUE(store()->removeKey("on"));
    EXPECT_FALSE(store()->hasKey("on"));
    store()->close();

    // The file holds the documented table with booleans as text.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("settings.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'off'", -1, &q, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "false");
    // The statement is finalised first, since sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(q);
    sqlite3_close(db);
}

// A host that keeps a copy elsewhere takes it in the commit listener: the copy holds exactly what
// was committed (the log folded in) and opens alone as the store in another directory.
TEST_F(SettingsStoreTest, SnapshotFromTheCommitListenerOpensAloneAsTheStore) {
    ASSERT_TRUE(store()->open(dir.path()));
    std::vector<std::vector<std::uint8_t>> copies;
    store()->setCommitListener([&] { copies.push_back(store()->snapshot()); });
    store()->setStringForKey("stage", "2");
    EXPECT_TRUE(store()->snapshot().empty()) << "a copy taken with sets pending would carry them";
    ASSERT_TRUE(store()->flush());
    EXPECT_TRUE(store()->flush()); // nothing pending: no commit, no copy
    store()->setStringForKey("stage", "3");
    store()->setStringForKey("unflushed", "x");
    store()->setCommitListener({});
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_FALSE(copies[0].empty());
    store()->close();

    testing_support::TempDir other;
    {
        std::ofstream out(other.file("settings.db"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(copies[0].data()), std::streamsize(copies[0].size()));
    }
    ASSERT_TRUE(store()->open(other.path()));
    EXPECT_EQ(store()->getStringForKey("stage"), "2");
    EXPECT_FALSE(store()->hasKey("unflushed"));
}

// The child flushes, tells the parent, then keeps writing without flushing until it is killed.
TEST_F(SettingsStoreTest, FlushedValuesSurviveSigkill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves with _exit codes, not test assertions, so that it does not run on into the
    // rest of the test program.
    if (child == 0) {
        close(ready[0]);
        if (!store()->open(dir.path())) _exit(2);
        for (int i = 0; i < 200; ++i)
            store()->setStringForKey("k" + std::to_string(i), std::string(300, 'a' + i % 26));
        store()->setBoolForKey("flag", true);
        if (!store()->flush()) _exit(3);
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(4);
        // Overwrites the flushed keys in turn, so an unflushed write that reached the file would
        // show up in the parent's check.
        for (unsigned n = 0;; ++n)
            store()->setStringForKey("k" + std::to_string(n % 200), "unflushed");
    }
    // With the parent's copy of the write end closed, a child that exits early makes read return 0
    // and the test fails, where it would otherwise wait for ever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // Gives the child 20 ms to get into its unflushed writes before it is killed.
    usleep(20000);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, and its file locks with it, before the store is opened here.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    captureLog();
    ASSERT_TRUE(store()->open(dir.path()));
    EXPECT_TRUE(logLines.empty());
    EXPECT_TRUE(store()->getBoolForKey("flag", false));
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(store()->getStringForKey("k" + std::to_string(i)), std::string(300, 'a' + i % 26)) << i;
    }
}

TEST_F(SettingsStoreTest, UnflushedWriteIsLostOnReopenWithoutClose) {
    ASSERT_TRUE(store()->open(dir.path()));
    store()->setStringForKey("kept", "1");
    store()->flush();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store()->setStringForKey("kept", "2");
        store()->setStringForKey("lost", "x");
        // _exit skips static destructors and exit handlers, so nothing of that kind can close the
        // store and write the values out.
        _exit(0); // no flush, no close
    }
    int status = 0;
    waitpid(child, &status, 0);
    store()->close();
    ASSERT_TRUE(store()->open(dir.path()));
    EXPECT_EQ(store()->getStringForKey("kept"), "1");
    EXPECT_FALSE(store()->hasKey("lost"));
}

// A damaged file is moved aside with its bytes intact, reported once, and a fresh store starts.
TEST_F(SettingsStoreTest, DamagedFileIsKeptAside) {
    enum Damage { Garbage, Truncated, Scribbled };
    struct Case {
        const char* name;
        Damage damage;
    } cases[] = {{"garbage", Garbage},
                 {"truncated", Truncated},
                 // Header and schema intact: only the page check finds it.
                 {"scribbled inside", Scribbled}};
    for (const Case& c : cases) {
        testing_support::TempDir local;
        std::string path = local.file("settings.db");
        if (c.damage != Garbage) {
            ASSERT_TRUE(store()->open(local.path()));
            for (int i = 0; i < 400; ++i)
                store()->setStringForKey("key" + std::to_string(i), std::string(500, 'x'));
            store()->close();
            const auto size = fs::file_size(path);
            if (c.damage == Truncated) {
                fs::resize_file(path, size / 2);
            } else {
                std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
                file.seekp(static_cast<std::streamoff>(size / 2));
                file << std::string(8192, 'z');
            }
        } else {
            std::ofstream(path, std::ios::binary) << "this is not a database, just some text\n"
                                                  << std::string(5000, 'z');
        }
        std::string before = readFile(path);

        logLines.clear();
        captureLog();
        ASSERT_TRUE(store()->open(local.path())) << c.name;
        engine::log::setSink({});
        EXPECT_EQ(logLines.size(), 1u) << c.name;
        EXPECT_FALSE(store()->hasKey("key1")) << c.name;
        EXPECT_TRUE(store()->setStringForKey("fresh", "yes"));
        EXPECT_TRUE(store()->flush());
        store()->close();

        std::vector<std::string> aside = filesStartingWith(local.path(), "settings.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u) << c.name;
        // Nothing keeps the damaged file open once it is set aside.
        EXPECT_EQ(openDescriptorsOn(local.file(aside[0])), 0) << c.name;
        EXPECT_EQ(aside[0].size(), std::string("settings.db.corrupt-20261223-130501").size()) << aside[0];
        EXPECT_EQ(readFile(local.file(aside[0])), before) << c.name;
        ASSERT_TRUE(store()->open(local.path()));
        EXPECT_EQ(store()->getStringForKey("fresh"), "yes");
        store()->close();
    }
}

// A healthy file held by another running copy is not mistaken for a damaged one.
TEST_F(SettingsStoreTest, BusyFileIsLeftAlone) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("settings.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                           "INSERT INTO settings VALUES('gold', '12');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    captureLog();
    // No need to wait the player's two seconds for the holder to let go.
    store()->setBusyTimeout(50);
    EXPECT_FALSE(store()->open(dir.path()));
    // Said once, by whoever stops the run.
    EXPECT_TRUE(logLines.empty());
    EXPECT_NE(store()->getOpenError().find(dir.path()), std::string::npos) << store()->getOpenError();
    EXPECT_TRUE(filesStartingWith(dir.path(), "settings.db.corrupt-").empty());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(store()->open(dir.path()));
    EXPECT_EQ(store()->getStringForKey("gold"), "12");
}

// One store writes a directory at a time; the lock dies with its process, so a kill never leaves it held.
TEST_F(SettingsStoreTest, ASecondStoreOnTheDirectoryIsRefusedUntilTheFirstIsGone) {
    pid_t child = holdInChild(dir.path(), "first");
    ASSERT_GT(child, 0);
    const auto before = testing_support::snapshotFiles(dir.path());
    captureLog();
    EXPECT_FALSE(store()->open(dir.path()));
    EXPECT_EQ(store()->getOpenError(), "the save in " + dir.path() + " is in use by another running copy");
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(testing_support::snapshotFiles(dir.path()), before) << "the refused store touched the files";
    // Reading is still allowed, and sees what the running copy committed.
    ASSERT_TRUE(store()->openReadOnly(dir.path())) << store()->getOpenError();
    EXPECT_EQ(store()->getStringForKey("held"), "first");
    EXPECT_FALSE(store()->setStringForKey("held", "second"));
    store()->close();

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(store()->open(dir.path())) << store()->getOpenError();
    EXPECT_EQ(store()->getStringForKey("held"), "first");
}

// A healthy file that cannot be reached just now is not damage: it is left exactly as it was.
TEST_F(SettingsStoreTest, OnlyDamageIsMovedAside) {
    ASSERT_TRUE(store()->open(dir.path()));
    store()->setStringForKey("gold", "12");
    ASSERT_TRUE(store()->flush());
    store()->close();
    const auto before = testing_support::snapshotFiles(dir.path());

    // No descriptors left, or only a few: every open either works or fails touching nothing.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    for (int spare = 0; spare <= 3; ++spare) {
        SCOPED_TRACE(spare);
        rlimit low = limit;
        low.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
        std::vector<int> filler;
        for (int fd; (fd = dup(0)) >= 0;)
            filler.push_back(fd);
        for (int i = 0; i < spare && !filler.empty(); ++i) {
            close(filler.back());
            filler.pop_back();
        }
        captureLog();
        const bool opened = store()->open(dir.path());
        const std::string error = store()->getOpenError();
        store()->close();
        for (int fd : filler)
            close(fd);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
        engine::log::setSink({});
        if (!opened) {
            EXPECT_NE(error.find("nothing was changed"), std::string::npos) << error;
        }
        EXPECT_TRUE(filesStartingWith(dir.path(), "settings.db.corrupt-").empty()) << error;
        EXPECT_TRUE(logLines.empty());
        logLines.clear();
    }
    EXPECT_EQ(testing_support::snapshotFiles(dir.path())["settings.db"], before.at("settings.db"));

    // Something that is no file at all where the file belongs.
    testing_support::TempDir other;
    fs::create_directories(other.file("settings.db"));
    EXPECT_FALSE(store()->open(other.path()));
    EXPECT_TRUE(fs::is_directory(other.file("settings.db")));
    EXPECT_TRUE(filesStartingWith(other.path(), "settings.db.corrupt-").empty());

    ASSERT_TRUE(store()->open(dir.path()));
    EXPECT_EQ(store()->getStringForKey("gold"), "12");
}

// A read-only open creates, moves and changes nothing, whatever it finds.
TEST_F(SettingsStoreTest, ReadOnlyOpenLeavesEveryFileAsItWas) {
    ASSERT_TRUE(store()->open(dir.path()));
    store()->setStringForKey("gold", "12");
    ASSERT_TRUE(store()->flush());
    store()->close();
    auto before = testing_support::snapshotFiles(dir.path());
    ASSERT_EQ(before.count("settings.db-wal"), 0u) << "a closed store leaves no log";
    ASSERT_TRUE(store()->openReadOnly(dir.path())) << store()->getOpenError();
    EXPECT_EQ(store()->getStringForKey("gold"), "12");
    EXPECT_FALSE(store()->setStringForKey("gold", "13"));
    EXPECT_FALSE(store()->removeKey("gold"));
    store()->close();
    EXPECT_EQ(testing_support::snapshotFiles(dir.path()), before);

    // A log left by a killed run is read through, and kept as it is.
    pid_t child = holdInChild(dir.path(), "in the log");
    ASSERT_GT(child, 0);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    before = testing_support::snapshotFiles(dir.path());
    ASSERT_EQ(before.count("settings.db-wal"), 1u);
    ASSERT_TRUE(store()->openReadOnly(dir.path())) << store()->getOpenError();
    EXPECT_EQ(store()->getStringForKey("held"), "in the log");
    store()->close();
    EXPECT_EQ(testing_support::snapshotFiles(dir.path()), before);

    // Nothing there, or a damaged file: refused, nothing created or moved.
    testing_support::TempDir other;
    EXPECT_FALSE(store()->openReadOnly(other.file("missing")));
    EXPECT_FALSE(fs::exists(other.file("missing")));
    std::ofstream(other.file("settings.db"), std::ios::binary) << std::string(4096, 'z');
    EXPECT_FALSE(store()->openReadOnly(other.path()));
    EXPECT_NE(store()->getOpenError().find(other.path()), std::string::npos);
    EXPECT_EQ(testing_support::snapshotFiles(other.path()).size(), 1u);
}

// Writes the file refuses (a view or a trigger in the file) are counted and said once with their
// cause; what was committed before stays.
TEST_F(SettingsStoreTest, RefusedWritesAreSaidOnceAndKeepWhatWasCommitted) {
    const char* refusals[] = {
        "CREATE TRIGGER no_insert BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'full'); END;",
        "ALTER TABLE settings RENAME TO kept; CREATE VIEW settings AS SELECT key, value FROM kept;",
    };
    for (const char* refusal : refusals) {
        SCOPED_TRACE(refusal);
        testing_support::TempDir local;
        ASSERT_TRUE(store()->open(local.path()));
        store()->setStringForKey("gold", "12");
        ASSERT_TRUE(store()->flush());
        store()->close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(local.file("settings.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, refusal, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);

        logLines.clear();
        captureLog();
        ASSERT_TRUE(store()->open(local.path())) << store()->getOpenError();
        EXPECT_EQ(store()->getWriteFailures(), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(store()->setStringForKey("gold", std::to_string(20 + i)));
            store()->flush();
        }
        EXPECT_GE(store()->getWriteFailures(), 3);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("settings.db"), std::string::npos) << logLines[0];
        EXPECT_EQ(store()->getStringForKey("gold"), "12");
        store()->close();
        engine::log::setSink({});
    }
}

// A full disk: a log written over again keeps saving; a commit that needs more room fails once, is
// kept (it reads back as set), and is saved with the next change once there is room; nothing saved
// before is lost. However often the disk fills and frees again, the failure is said once and so is
// the recovery. On a small real filesystem that the test fills.
TEST_F(SettingsStoreTest, AFullDiskKeepsTheFailedCommitAndSavesItOnceThereIsRoom) {
    testing_support::SmallDisk disk(1 << 20);
    if (!disk.isMounted()) GTEST_SKIP() << disk.why();
    const std::string saveDir = disk.file("save");
    captureLog();
    ASSERT_TRUE(store()->open(saveDir)) << store()->getOpenError();
    // Enough commits of documents that change but keep their size for the log to be folded in and
    // written over a few times.
    auto document = [](int n) { return std::string(1500, char('a' + n % 26)); };
    for (int n = 0; n < 200; ++n) {
        store()->setStringForKey("doc", document(n));
        ASSERT_TRUE(store()->flush()) << n;
    }
    EXPECT_LT(fs::file_size(saveDir + "/settings.db-wal"), 40u * 4096) << "the log grows without bound";

    ASSERT_TRUE(disk.fill());
    for (int n = 200; n < 260; ++n) {
        store()->setStringForKey("doc", document(n));
        ASSERT_TRUE(store()->flush()) << "the log had room to be written over, commit " << n;
    }
    EXPECT_EQ(store()->getWriteFailures(), 0);

    // More than the log and the file hold: no room for it.
    const std::string large(64 * 1024, 'L');
    EXPECT_TRUE(store()->setStringForKey("large", large));
    EXPECT_FALSE(store()->flush());
    EXPECT_TRUE(store()->removeKey("doc"));
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(logLines.size(), 1u) << "one line for the failures";
    EXPECT_GE(store()->getWriteFailures(), 2);
    EXPECT_EQ(store()->getStringForKey("large"), large) << "the failed commit is kept";
    EXPECT_FALSE(store()->hasKey("doc"));

    EXPECT_TRUE(store()->hasUnsavedChanges());

    disk.unfill();
    store()->setStringForKey("after", "room");
    EXPECT_TRUE(store()->flush());
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[1].find("written again"), std::string::npos) << logLines[1];
    EXPECT_FALSE(store()->hasUnsavedChanges());

    // Each time a value larger than the log ever held: it cannot be written over.
    std::string last;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        last = std::string((2 + cycle) * 64 * 1024, char('M' + cycle));
        ASSERT_TRUE(disk.fill());
        store()->setStringForKey("large", last);
        EXPECT_FALSE(store()->flush());
        EXPECT_TRUE(store()->hasUnsavedChanges());
        disk.unfill();
        EXPECT_TRUE(store()->flush());
        EXPECT_FALSE(store()->hasUnsavedChanges());
    }
    EXPECT_EQ(logLines.size(), 2u) << "later failures and recoveries add nothing";
    EXPECT_GE(store()->getWriteFailures(), 5);
    store()->setCommitListener({});
    store()->close();
    EXPECT_FALSE(store()->hasUnsavedChanges()) << "everything was saved in the end";
    EXPECT_EQ(logLines.size(), 2u);

    ASSERT_TRUE(store()->open(saveDir));
    EXPECT_EQ(store()->getStringForKey("large"), last);
    EXPECT_FALSE(store()->hasKey("doc"));
    EXPECT_EQ(store()->getStringForKey("after"), "room");
    EXPECT_EQ(store()->getWriteFailures(), 0);
    store()->close();
}

// Closing commits what a failed commit left when there is room by then; a store closed while the disk
// is still full keeps what was committed before, tells that it closed unsaved, and, when it had said
// that saving works again, says that this no longer holds.
TEST_F(SettingsStoreTest, ClosingAfterAFailedCommitSavesItWhenThereIsRoom) {
    const std::string large(128 * 1024, '8');
    const std::string larger(192 * 1024, '9');
    const struct {
        const char* name;
        bool recoveredOnce; // saving failed and resumed before the last failure
        bool room;          // room again before the close
        const char* saved;
        std::vector<const char*> said;
    } cases[] = {
        {"room before the close", false, true, "large", {"cannot save", "written again"}},
        {"still full at the close", false, false, "7", {"cannot save"}},
        {"full again after a recovery", true, false, "large", {"cannot save", "written again", "lost"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::SmallDisk disk(1 << 20);
        if (!disk.isMounted()) GTEST_SKIP() << disk.why();
        const std::string saveDir = disk.file("save");
        logLines.clear();
        captureLog();
        ASSERT_TRUE(store()->open(saveDir));
        store()->setStringForKey("stage", "7");
        ASSERT_TRUE(store()->flush());
        ASSERT_TRUE(disk.fill());
        store()->setStringForKey("stage", large);
        EXPECT_FALSE(store()->flush());
        if (c.recoveredOnce) {
            disk.unfill();
            ASSERT_TRUE(store()->flush());
            ASSERT_TRUE(disk.fill());
            store()->setStringForKey("stage", larger);
            EXPECT_FALSE(store()->flush());
        }
        if (c.room) disk.unfill();
        store()->close();
        EXPECT_EQ(store()->hasUnsavedChanges(), !c.room);
        ASSERT_EQ(logLines.size(), c.said.size());
        for (std::size_t i = 0; i < c.said.size(); ++i)
            EXPECT_NE(logLines[i].find(c.said[i]), std::string::npos) << logLines[i];
        disk.unfill();
        ASSERT_TRUE(store()->open(saveDir));
        const std::string saved = std::string(c.saved) == "large" ? large : c.saved;
        EXPECT_EQ(store()->getStringForKey("stage"), saved);
        EXPECT_FALSE(store()->hasUnsavedChanges());
        store()->close();
    }
}

// A commit that meets the end of the log on a full disk folds the log into the file and writes it
// over from its start, in the same commit: nothing fails and nothing is said. A reader held open
// keeps the log from being folded in until the disk is full.
TEST_F(SettingsStoreTest, ACommitThatMeetsTheEndOfTheLogOnAFullDiskWritesItOverAtOnce) {
    testing_support::SmallDisk disk(1 << 20);
    if (!disk.isMounted()) GTEST_SKIP() << disk.why();
    const std::string saveDir = disk.file("save");
    auto document = [](int n) { return std::string(1500, char('a' + n % 26)); };
    ASSERT_TRUE(store()->open(saveDir));
    store()->setStringForKey("doc", document(0));
    ASSERT_TRUE(store()->flush());
    // Closed, the log is folded in: the file has every page the commits below need.
    store()->close();
    captureLog();
    ASSERT_TRUE(store()->open(saveDir));

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2((saveDir + "/settings.db").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM settings;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (int n = 1; n <= 24; ++n) {
        store()->setStringForKey("doc", document(n));
        ASSERT_TRUE(store()->flush()) << n;
    }
    ASSERT_TRUE(disk.fill());
    ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(reader);

    store()->setStringForKey("doc", document(25));
    EXPECT_TRUE(store()->flush());
    EXPECT_EQ(store()->getWriteFailures(), 0);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    store()->close();
    ASSERT_TRUE(store()->open(saveDir));
    EXPECT_EQ(store()->getStringForKey("doc"), document(25));
    store()->close();
}

TEST_F(SettingsStoreTest, ClosedStoreAnswersDefaults) {
    // A store that is not open refuses writes and flushes by returning false, and reads hand back
    // the caller's default.
    EXPECT_FALSE(store()->isOpen());
    EXPECT_FALSE(store()->setStringForKey("a", "b"));
    EXPECT_EQ(store()->getStringForKey("a", "d"), "d");
    EXPECT_FALSE(store()->getBoolForKey("a", false));
    EXPECT_FALSE(store()->flush());
}

} // namespace
