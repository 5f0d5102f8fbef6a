#pragma once

// Runs the built game for the recording tests: through the build's emulator when it has one.
#include <string>
#include <vector>

namespace recording_test {

struct GameRun {
    int status = -1; // the exit status; -1 when it did not exit
    std::string out;
    std::string err;
};

// The whole file, or empty.
std::string slurp(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
// Lines joined back into a text.
std::string joined(const std::vector<std::string>& lines);
int lineCount(const std::string& text);
// The text in single quotes for the shell.
std::string shellWord(const std::string& text);
// The game's command words for a shell (the emulator's first when there is one).
std::string gameCommand();
// Runs the game with arguments (already quoted) in dir, which keeps its output.
GameRun runGame(const std::string& dir, const std::string& arguments);

} // namespace recording_test
