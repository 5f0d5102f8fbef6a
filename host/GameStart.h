#pragma once

namespace host {

struct Options;

// Hands the director the application's start callbacks and runs the start. Answers false when
// the start failed.
bool startGame(const Options& options);

} // namespace host
