#pragma once

#include <ctime>
#include <string>

namespace host {

// The desktop host's analytics: one JSON line {"time": ..., "event": ..., "value": ...} per
// recorded event, appended to a file.
namespace analytics {

// text as a JSON string literal with its quotes; malformed UTF-8 becomes U+FFFD so the line
// always parses.
std::string quoteJson(const std::string& text);
// Splits the game's argument at the first occurrence of separator; without one (or with an empty
// separator) the whole argument is the event and the value is empty.
void splitArgument(const std::string& argument, const std::string& separator, std::string* event,
                   std::string* value);
// One line, with its newline.
std::string formatLine(std::time_t time, const std::string& event, const std::string& value);
// Appends line to path in one write (O_APPEND), creating the file; false (and one warning) on failure.
bool appendLine(const std::string& path, const std::string& line);

} // namespace analytics
} // namespace host
