#pragma once

#include <ctime>
#include <memory>
#include <string>

namespace host {

class OutputChannel;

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
// Appends lines to one file, each in one write (O_APPEND), creating the file. A regular file is opened
// for each line (one moved away meanwhile is made again); anything else (a FIFO) is kept open, so that
// its reader sees one stream rather than an end after every line, and is never waited on: a line
// that cannot be taken is lost. Failures are warned once each.
class Appender {
public:
    explicit Appender(std::string path);
    ~Appender();
    // False when the line is lost.
    bool append(const std::string& line);

private:
    std::string _path;
    std::unique_ptr<OutputChannel> _kept;
};

} // namespace analytics
} // namespace host
