/*
 * Builds the command line that starts a test program and runs such lines through the shell. The
 * plain words are quoted one by one and joined, and the result can be handed to the runner, which
 * waits for the end and reads both outputs back from files.
 */
#include "support/ProgramCommand.h"

#include <cstdlib>
#include <sstream>

#include <sys/wait.h>

#include "support/TempDir.h"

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
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        for (char c : word)
            command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += '\'';
    }
    return command;
}

CommandOutcome runCommand(const std::string& commandLine, const std::string& folder) {
    const std::string out = folder + "/out.txt", err = folder + "/err.txt";
    const int raw = std::system((commandLine + " >'" + out + "' 2>'" + err + "'").c_str());
    CommandOutcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = readTextFile(out);
    outcome.err = readTextFile(err);
    return outcome;
}

} // namespace testing_support
