/*
 * Composes the shell commands of the command-line suites; a script is stored in the test's folder
 * and run there under a timeout, so a hang ends as a failure.
 */
#include "GameScript.h"

#include <fstream>

namespace cli_test {

const char* const kHangs = "timeout 60 ";

std::string game() {
    return testing_support::shellProgramCommand(std::string(SWINGSHOT_BINARY_DIR) + "/swingshot");
}

int lines(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

testing_support::CommandOutcome runScript(const testing_support::TempDir& dir, const std::string& script) {
    // The temporary stream closes the file before sh reads it.
    std::ofstream(dir.file("script.sh")) << "cd '" << dir.path() << "' || exit 2\n" << script;
    return testing_support::runCommand(kHangs + std::string("sh ") + dir.file("script.sh"), dir.path());
}

} // namespace cli_test
