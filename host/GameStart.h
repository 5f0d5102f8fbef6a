#pragma once

#include <string>

namespace host {

struct Options;

// Hands the director the game's application (and, with --autoplay, installs the built-in player)
// and runs the start. The host services must be installed first (installHostServices), so their
// first announcement reaches the logo scene. Answers false when the start failed, with the reason
// in *error (one line).
bool startGame(const Options& options, std::string* error);

} // namespace host
