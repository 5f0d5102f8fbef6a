#pragma once

// Runs the built game from the shell for the command-line suites.
#include <string>

#include "support/ProgramCommand.h"
#include "support/TempDir.h"

namespace cli_test {

// The game's command words for a shell (the emulator's first when there is one).
std::string game();
// Lines of a text (newlines counted).
int lines(const std::string& text);
// Past this a run is taken to hang (the shell's timeout answers 124).
extern const char* const kHangs;
// Runs a shell script in dir, as a whole taken to hang past the timeout.
testing_support::CommandOutcome runScript(const testing_support::TempDir& dir, const std::string& script);

} // namespace cli_test
