#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ReliabilitySupport.h"
#include "support/TempDir.h"

using namespace reliability;
namespace fs = std::filesystem;

namespace {

// Enough frames for the start-up and a few stages of the built-in player.
const char* kFrames = "2400";

std::vector<std::string> playArguments(const std::string& assets, const std::string& saveDir) {
    // The full set: the one whose files the cases damage (the half set's are read alike).
    return {"--headless", "--autoplay", "--frames", kFrames,        "--save-dir", saveDir,       "--assets",
            assets,       "--seed",     "3",        "--ad-seconds", "0",          "--asset-set", "full"};
}

std::string cut(const std::string& bytes, std::size_t keep) {
    return bytes.substr(0, std::min(keep, bytes.size()));
}

struct Damage {
    const char* file;                   // relative to the asset folder
    std::string (*damage)(std::string); // the file's bytes -> the damaged bytes
    const char* named;                  // what the one report must name ("" when nothing can tell)
};

} // namespace

// One damaged asset at a time: the game plays on leniently (no popup left waiting), says what is wrong
// once (naming the file), and never crashes.
TEST(BadAssets, OneDamagedFilePlaysOnAndIsReportedOnce) {
    const Damage damages[] = {
        {"json/stage.json", [](std::string b) { return cut(b, b.size() / 2); }, "json/stage.json"},
        {"json/weapon.json", [](std::string) { return std::string(); }, "json/weapon.json"},
        {"json/hero.json", [](std::string) { return std::string("{\"1001\": [1, 2,"); }, "json/hero.json"},
        {"TP/Bullets.plist", [](std::string) { return std::string("garbage"); }, "TP/Bullets.plist"},
        // Every popup's buttons are on this sheet: the popups close themselves and the stages go on.
        {"TP/commonUI.sst", [](std::string b) { return cut(b, 3000); }, "TP/commonUI.sst"},
        {"loginRewardBg.png", [](std::string b) { return cut(b, 100); }, "loginRewardBg.png"},
        // The wheel (advertisements are on) settles at once and the collection pays.
        {"zhuanpan.json", [](std::string b) { return cut(b, 700); }, "zhuanpan.json"},
        {"2001.json", [](std::string b) { return cut(b, 700); }, "2001.json"},
        {"2001.atlas", [](std::string) { return std::string(); }, "2001.atlas"},
        {"art_0.fnt", [](std::string) { return std::string("x\n"); }, "art_0.fnt"},
        {"bg/map_1.png", [](std::string b) { return cut(b, 100); }, "bg/map_1.png"},
        {"effect/streak_3001.plist", [](std::string) { return std::string("<plist"); }, "streak_3001.plist"},
        // Headless runs record sounds without decoding them: only "no harm" can be checked.
        {"sound/3001_fire.wav", [](std::string b) { return cut(b, 30); }, ""},
        {"sound/state_main.mp3", [](std::string b) { return cut(b, 5000); }, ""},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.file);
        testing_support::TempDir temp;
        const std::string assets = temp.file("assets");
        ASSERT_TRUE(copyAssets(assets));
        const std::string path = assets + "/" + d.file;
        ASSERT_TRUE(fs::exists(path)) << "no such shipped asset";
        ASSERT_TRUE(writeFile(path, d.damage(readFile(path))));

        ChildResult r =
            runChild(appPath(), playArguments(assets, temp.file("save")), quietDevices(), temp.path());
        ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.status, 0) << r.err;
        // Past the first stage: its collection paid and the next one began.
        EXPECT_GE(linesContaining(r.out, "stage "), 2) << "the game did not play on\n" << r.out << r.err;
        if (*d.named) {
            EXPECT_EQ(linesContaining(r.err, d.named), 1) << r.err;
        }
    }
}

// A table the reader gives up on (nested past its limit) stops the run with one line naming it,
// before the save is touched.
TEST(BadAssets, UnreadableTableStopsTheRunWithOneLine) {
    testing_support::TempDir temp;
    const std::string assets = temp.file("assets");
    ASSERT_TRUE(copyAssets(assets));
    ASSERT_TRUE(writeFile(assets + "/json/stage.json",
                          "{\"1\": " + std::string(1200, '[') + std::string(1200, ']') + "}"));
    const std::string saveDir = temp.file("save");
    ChildResult first =
        runChild(appPath(), playArguments(assetsPath(), saveDir), quietDevices(), temp.path());
    ASSERT_TRUE(first.exited && first.status == 0) << first.err;
    SaveState before;
    ASSERT_TRUE(readStore(saveDir, &before));

    ChildResult r = runChild(appPath(), playArguments(assets, saveDir), quietDevices(), temp.path());
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.err;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(linesContaining(r.err, ""), 1) << r.err;
    EXPECT_EQ(linesContaining(r.err, "json/stage.json"), 1) << r.err;
    SaveState after;
    ASSERT_TRUE(readStore(saveDir, &after));
    EXPECT_EQ(saveEntries(after), saveEntries(before));
}

// A relative --assets folder is the same folder as its absolute form.
TEST(BadAssets, RelativeAssetFolderWorks) {
    testing_support::TempDir temp;
    ASSERT_TRUE(copyAssets(temp.file("assets")));
    const std::string relative = fs::relative(temp.file("assets"), fs::current_path()).string();
    ASSERT_FALSE(relative.empty());
    ASSERT_NE(relative[0], '/');
    ChildResult r =
        runChild(appPath(), playArguments(relative, temp.file("save")), quietDevices(), temp.path());
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_EQ(r.err.find("cannot"), std::string::npos) << r.err;
    EXPECT_GE(linesContaining(r.out, " won"), 1) << r.out;
}

// Save folders that cannot be used end the run at once with one clear line, creating nothing.
TEST(BadSave, UnusableSaveFolderStopsWithOneLine) {
    testing_support::TempDir temp;
    ASSERT_TRUE(writeFile(temp.file("plain-file"), "not a folder"));
    const std::string cases[] = {temp.file("plain-file"), temp.file("plain-file/save")};
    for (const std::string& saveDir : cases) {
        SCOPED_TRACE(saveDir);
        ChildResult r =
            runChild(appPath(), playArguments(assetsPath(), saveDir), quietDevices(), temp.path());
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(linesContaining(r.err, "swingshot: "), 1) << r.err;
        EXPECT_EQ(readFile(temp.file("plain-file")), "not a folder");
    }
}

// A store file that is no database (a broken or foreign file) is kept byte for byte beside a fresh one.
TEST(BadSave, DamagedStoreIsKeptAsideAndTheGameStartsAfresh) {
    testing_support::TempDir temp;
    const std::string saveDir = temp.file("save");
    fs::create_directories(saveDir);
    const std::string garbage = std::string("SQLite format 3\0", 16) + std::string(3000, '\x5a');
    ASSERT_TRUE(writeFile(saveDir + "/settings.db", garbage));

    ChildResult r = runChild(appPath(), playArguments(assetsPath(), saveDir), quietDevices(), temp.path());
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_EQ(linesContaining(r.err, "settings.db"), 1) << r.err;
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(saveDir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            EXPECT_EQ(readFile(entry.path().string()), garbage);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
    Json::Value save;
    std::string why;
    ASSERT_TRUE(printSave(saveDir, temp.path(), &save, &why)) << why;
    EXPECT_GE(save["base_info"]["curStage"].asInt(), 1);
}

// Documents the game cannot read are kept exactly as they were; documents of a newer version keep the
// members this one does not know.
TEST(BadSave, UnreadableDocumentsAreKeptAndNewerOnesKeepTheirMembers) {
    struct Case {
        const char* name;
        std::string baseInfo;
        bool readable;
    };
    const Case cases[] = {
        {"truncated", "{\n   \"curStage\" : 9,\n   \"gold\" : 12", false},
        {"not an object", "[9, 12.5]", false},
        {"binary", std::string("\x01\x02\xff\xfe{", 5), false},
        // Past the reader's nesting limit: once an abort at every start.
        {"deeply nested", "{\"curStage\": " + std::string(1500, '[') + std::string(1500, ']') + "}", false},
        {"newer version",
         "{\"curStage\": 7, \"curHeroId\": 1001, \"curWeaponId\": 3001, \"gold\": 50.5, \"diamond\": 3,"
         " \"gameTime\": 1, \"musicIsOn\": true, \"soundIsOn\": true, \"shakeIsOn\": true,"
         " \"saveVersion\": 9, \"futureThing\": {\"list\": [1, 2]}}",
         true},
    };
    const std::string heros = "{\"1001\": {\"heroLevel\": 2}}";
    const std::string weapons = "{\"3001\": {\"weaponPowerLevel\": 3, \"weaponBulletLevel\": 2}}";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir temp;
        const std::string saveDir = temp.file("save");
        ASSERT_TRUE(writeStore(saveDir, {{"is_new_user", "false"},
                                         {"base_info", c.baseInfo},
                                         {"heros_info", heros},
                                         {"weapons_info", weapons}}));

        ChildResult r =
            runChild(appPath(), playArguments(assetsPath(), saveDir), quietDevices(), temp.path());
        ASSERT_TRUE(r.exited && r.status == 0) << r.err;
        SaveState stored;
        ASSERT_TRUE(readStore(saveDir, &stored));
        Json::Value base;
        ASSERT_TRUE(Json::Reader().parse(stored["base_info"], base)) << stored["base_info"];
        ASSERT_TRUE(base.isObject());
        EXPECT_GE(base["curStage"].asInt(), 1);
        // The other documents were readable and stay the player's.
        Json::Value w;
        ASSERT_TRUE(Json::Reader().parse(stored["weapons_info"], w));
        EXPECT_GE(w["3001"]["weaponPowerLevel"].asInt(), 3);
        if (c.readable) {
            EXPECT_GE(base["curStage"].asInt(), 7);
            EXPECT_EQ(base["saveVersion"].asInt(), 9);
            EXPECT_EQ(base["futureThing"]["list"].size(), 2u);
            EXPECT_EQ(r.err.find("base_info"), std::string::npos) << r.err;
        } else {
            int kept = 0;
            for (const auto& entry : stored) {
                if (entry.first.rfind("base_info.unreadable-", 0) == 0) {
                    EXPECT_EQ(entry.second, c.baseInfo);
                    ++kept;
                }
            }
            EXPECT_EQ(kept, 1);
            EXPECT_EQ(linesContaining(r.err, "base_info"), 1) << r.err;
        }
    }
}

// Another running copy holds the store: the run stops with one clear line and leaves the save alone.
TEST(BadSave, BusyStoreIsLeftAlone) {
    testing_support::TempDir temp;
    const std::string saveDir = temp.file("save");
    const std::string base = "{\"curStage\": 5, \"curHeroId\": 1001, \"curWeaponId\": 3001, \"gold\": 9.0}";
    ASSERT_TRUE(writeStore(
        saveDir, {{"is_new_user", "false"},
                  {"base_info", base},
                  {"heros_info", "{\"1001\": {\"heroLevel\": 1}}"},
                  {"weapons_info", "{\"3001\": {\"weaponPowerLevel\": 1, \"weaponBulletLevel\": 1}}"}}));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((saveDir + "/settings.db").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    ChildResult r = runChild(appPath(), playArguments(assetsPath(), saveDir), quietDevices(), temp.path());
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_NE(r.status, 0) << "played on as a new player that saves nothing";
    EXPECT_EQ(linesContaining(r.err, "swingshot: "), 1) << r.err;
    EXPECT_EQ(linesContaining(r.out, "stage "), 0) << r.out;
    SaveState stored;
    ASSERT_TRUE(readStore(saveDir, &stored));
    EXPECT_EQ(stored["base_info"], base);
    for (const auto& entry : fs::directory_iterator(saveDir))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}
