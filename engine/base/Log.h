#pragma once

#include <functional>
#include <string>

namespace engine {

// The engine's warnings: one line on stderr, tagged with the subsystem
// ("texture: cannot decode TP/x.png: not a PNG"). The game itself writes no log.
namespace log {

void warn(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Like warn, but a line with the same text is written only once per process.
void warnOnce(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Like warn, but shown when quiet too: a failure that may lose the player's progress is always said.
void warnAlways(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Debug lines, shown only when verbose is on.
void debug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

void setQuiet(bool quiet);
void setVerbose(bool verbose);
// Tests capture lines here instead of stderr; an empty function restores stderr.
void setSink(std::function<void(const std::string& line)> sink);
// Forgets which lines warnOnce has written (tests).
void resetOnce();

} // namespace log
} // namespace engine
