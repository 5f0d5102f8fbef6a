/*
 * Turns an analytics argument into one line of JSON and appends it to its target. splitArgument
 * cuts out the event and the value, formatLine quotes both through quoteJson, and Appender writes
 * the finished line in a single call. Between lines Appender holds on to its channel only when the
 * target is not a regular file.
 */
#include "host/services/AnalyticsLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "host/OutputChannel.h"

namespace host {
namespace analytics {

std::string quoteJson(const std::string& text) {
    // A round trip through UTF-16 replaces every malformed sequence.
    const std::string clean = engine::utf16ToUtf8(engine::utf8ToUtf16(text));
    std::string out;
    out.reserve(clean.size() + 2);
    out += '"';
    for (char ch : clean) {
        // Plain char may be signed; bytes from 0x80 up would then test below 0x20 and be escaped
        // one by one, breaking up the UTF-8 sequences.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

void splitArgument(const std::string& argument, const std::string& separator, std::string* event,
                   std::string* value) {
    // Searching for an empty string matches at 0, which would leave the event empty, hence the
    // separate test. With separator "||", the argument "level||3||x" gives event "level" and value
    // "3||x".
    const std::size_t at = separator.empty() ? std::string::npos : argument.find(separator);
    if (at == std::string::npos) {
        *event = argument;
        value->clear();
        return;
    }
    *event = argument.substr(0, at);
    *value = argument.substr(at + separator.size());
}

std::string formatLine(std::time_t time, const std::string& event, const std::string& value) {
    return "{\"time\": " + std::to_string(static_cast<long long>(time)) + ", \"event\": " + quoteJson(event) +
           ", \"value\": " + quoteJson(value) + "}\n";
}

Appender::Appender(std::string path) : _path(std::move(path)) {}

// Defined here because unique_ptr needs the complete OutputChannel to delete it, and the header
// only declares that class.
Appender::~Appender() = default;

bool Appender::append(const std::string& line) {
    // Taken out of the member first, so a failing return below drops the channel and the next line
    // opens a new one.
    std::unique_ptr<OutputChannel> channel = std::move(_kept);
    if (!channel) {
        // Never waits on a FIFO that nothing reads: the line is lost instead.
        std::string why;
        channel = openOutputChannel(_path, true, &why);
        if (!channel) {
            engine::log::warnOnce("analytics", "cannot open %s: %s", _path.c_str(), why.c_str());
            return false;
        }
    }
    if (!channel->write(line.data(), line.size())) {
        // A FIFO whose reader failed is opened again for the next line: another reader may come.
        engine::log::warnOnce("analytics", "cannot write %s: %s", _path.c_str(), outputError(errno).c_str());
        return false;
    }
    if (!channel->isRegularFile()) _kept = std::move(channel);
    return true;
}

} // namespace analytics
} // namespace host
