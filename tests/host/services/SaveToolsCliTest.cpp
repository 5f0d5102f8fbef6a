/*
 * Drives the built program's --print-save and --reset-save options against a save that the test
 * writes through SettingsStore, judging them by exit status, error text and parsed output. The
 * store is flushed and closed before the first child process reads the folder. The first printout
 * then serves as the baseline: a refused reset has to leave it unchanged, and a confirmed one has
 * to empty the documents.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <json/json.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "engine/platform/SettingsStore.h"
#include "support/ProgramCommand.h"
#include "support/TempDir.h"

namespace {

using ProcessResult = testing_support::CommandOutcome;

// Runs the built application with arguments (already quoted for the shell).
ProcessResult runSwingshot(const testing_support::TempDir& dir, const std::string& arguments) {
    return testing_support::runCommand(
        testing_support::shellProgramCommand(std::string(SWINGSHOT_BINARY_DIR) + "/swingshot") + " " +
            arguments,
        dir.path());
}

TEST(SaveToolsCli, PrintSaveAndResetSaveThroughTheApplication) {
    testing_support::TempDir dir;
    const std::string save = dir.file("save");
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    ASSERT_TRUE(store->open(save));
    store->setStringForKey("base_info", "{\"stage\": 4}");
    store->setStringForKey("weapons_info", "{\"3001\": {\"powerLevel\": 1}}");
    ASSERT_TRUE(store->flush());
    store->close();

    ProcessResult printed = runSwingshot(dir, "--print-save --save-dir '" + save + "'");
    ASSERT_EQ(printed.status, 0) << printed.err;
    Json::Value all;
    ASSERT_TRUE(Json::Reader().parse(printed.out, all, false)) << printed.out;
    EXPECT_EQ(all["base_info"]["stage"].asInt(), 4);
    EXPECT_EQ(all["weapons_info"]["3001"]["powerLevel"].asInt(), 1);
    EXPECT_TRUE(all["heros_info"].isNull());

    ProcessResult refused = runSwingshot(dir, "--reset-save --save-dir '" + save + "'");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--yes"), std::string::npos) << refused.err;
    // Compares the whole text, so a change to any printed document would show, not just to the two
    // read above.
    EXPECT_EQ(runSwingshot(dir, "--print-save --save-dir '" + save + "'").out, printed.out)
        << "nothing touched";

    ProcessResult reset = runSwingshot(dir, "--reset-save --yes --save-dir '" + save + "'");
    EXPECT_EQ(reset.status, 0) << reset.err;
    // parse replaces what all held, so the nulls below come from this printout.
    ASSERT_TRUE(
        Json::Reader().parse(runSwingshot(dir, "--print-save --save-dir '" + save + "'").out, all, false));
    EXPECT_TRUE(all["base_info"].isNull());
    EXPECT_TRUE(all["weapons_info"].isNull());
}

} // namespace
