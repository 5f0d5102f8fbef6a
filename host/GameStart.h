#pragma once

#include <string>

namespace host {

struct Options;

// Hands the director the application's start callbacks and runs the start. Answers false when
// the start failed, with the reason in *error (one line).
bool startGame(const Options& options, std::string* error);

} // namespace host
