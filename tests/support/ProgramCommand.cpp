#include "support/ProgramCommand.h"

#include <sstream>

namespace testing_support {

std::vector<std::string> programCommand(const std::string& program) {
    std::vector<std::string> words;
#ifdef SWINGSHOT_EMULATOR
    // The emulator and its own arguments, separated by spaces.
    std::istringstream emulator(SWINGSHOT_EMULATOR);
    for (std::string word; emulator >> word;)
        words.push_back(word);
#endif
    words.push_back(program);
    return words;
}

std::string shellProgramCommand(const std::string& program) {
    std::string command;
    for (const std::string& word : programCommand(program)) {
        if (!command.empty()) command += ' ';
        command += '\'';
        for (char c : word)
            command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += '\'';
    }
    return command;
}

} // namespace testing_support
