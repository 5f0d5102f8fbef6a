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

struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built application with arguments (already quoted for the shell).
ProcessResult runSwingshot(const testing_support::TempDir& dir, const std::string& arguments) {
    const std::string command =
        testing_support::shellProgramCommand(std::string(SWINGSHOT_BINARY_DIR) + "/swingshot") + " " +
        arguments + " >'" + dir.file("out.txt") + "' 2>'" + dir.file("err.txt") + "'";
    ProcessResult run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(dir.file("out.txt"));
    run.err = slurp(dir.file("err.txt"));
    return run;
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
    EXPECT_EQ(runSwingshot(dir, "--print-save --save-dir '" + save + "'").out, printed.out)
        << "nothing touched";

    ProcessResult reset = runSwingshot(dir, "--reset-save --yes --save-dir '" + save + "'");
    EXPECT_EQ(reset.status, 0) << reset.err;
    ASSERT_TRUE(
        Json::Reader().parse(runSwingshot(dir, "--print-save --save-dir '" + save + "'").out, all, false));
    EXPECT_TRUE(all["base_info"].isNull());
    EXPECT_TRUE(all["weapons_info"].isNull());
}

} // namespace
