#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The words that start a program of this build: the program itself, or, when the build makes
// programs for another processor, the emulator that runs them followed by the program.
std::vector<std::string> programCommand(const std::string& program);

// The same words, each quoted for the shell and joined by spaces.
std::string shellProgramCommand(const std::string& program);

// How a command ended and what it printed on each output.
struct CommandOutcome {
    int status = -1; // the exit status; -1 when it did not exit
    std::string out;
    std::string err;
};

// Runs a shell command line (already quoted), its outputs caught in two files of the folder.
CommandOutcome runCommand(const std::string& commandLine, const std::string& folder);

} // namespace testing_support
