/*
 * Runs the game through the shell and hands back its exit status and both outputs as text. The
 * outputs pass through two files in the given directory, which each run there overwrites, so only
 * the returned copies outlive the next run.
 */
#include "RunGame.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/ProgramCommand.h"

namespace recording_test {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& line : parts)
        text += line + "\n";
    return text;
}

int lineCount(const std::string& text) {
    // Counts newlines, so text after the last newline adds nothing.
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

std::string shellWord(const std::string& text) {
    std::string out = "'";
    // A quote inside the text closes the word, adds an escaped quote and opens the word again:
    // it's becomes 'it'\''s'.
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string gameCommand() {
    return testing_support::shellProgramCommand(std::string(SWINGSHOT_BINARY_DIR) + "/swingshot");
}

GameRun runGame(const std::string& dir, const std::string& arguments) {
    const std::string out = dir + "/run.out", err = dir + "/run.err";
    const std::string command =
        gameCommand() + " " + arguments + " >" + shellWord(out) + " 2>" + shellWord(err);
    const int raw = std::system(command.c_str());
    GameRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

} // namespace recording_test
