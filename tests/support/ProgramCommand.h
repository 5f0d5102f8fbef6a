#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The words that start a program of this build: the program itself, or, when the build makes
// programs for another processor, the emulator that runs them followed by the program.
std::vector<std::string> programCommand(const std::string& program);

// The same words, each quoted for the shell and joined by spaces.
std::string shellProgramCommand(const std::string& program);

} // namespace testing_support
