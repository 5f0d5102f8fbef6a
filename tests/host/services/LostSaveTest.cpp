// A save that cannot be written is said in one line whatever the verbosity, --quiet included, and
// the run ends with status 1.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sstream>
#include <string>

#include "support/ProgramCommand.h"
#include "support/TempDir.h"

namespace {

int linesWith(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(needle) != std::string::npos;
    return n;
}

TEST(LostSave, AFailedSaveIsSaidWhateverTheVerbosity) {
    const std::string game =
        testing_support::shellProgramCommand(std::string(SWINGSHOT_BINARY_DIR) + "/swingshot");
    for (const char* verbosity : {"", "--quiet", "--verbose"}) {
        SCOPED_TRACE(verbosity);
        testing_support::TempDir dir;
        const std::string save = dir.file("save");
        ASSERT_EQ(testing_support::runCommand(game + " --headless --frames 30 --quiet --save-dir " + save,
                                              dir.path())
                      .status,
                  0);
        // Every write refused from here on, as a full disk would.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((save + "/settings.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db,
                         "CREATE TRIGGER full BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'disk "
                         "full'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);

        // The built-in player collects the login reward, which saves.
        const testing_support::CommandOutcome run = testing_support::runCommand(
            game + " --headless --autoplay --seed 5 --ad-seconds 0 --frames 1200 --save-dir " + save + " " +
                verbosity,
            dir.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(linesWith(run.err, save + "/settings.db"), 1) << run.err;
        EXPECT_EQ(linesWith(run.err, "cannot write"), 1) << run.err;
    }
}

} // namespace
