/*
 * Turns printf-style calls into tagged lines and sends them to a sink or to stderr. The public
 * functions differ only in the Kind and the once flag they give to emit(), which makes the
 * decisions under one mutex. The settings and the set of lines already written share that mutex.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

namespace engine {
namespace log {
namespace {

struct LogState {
    std::mutex mutex;
    bool quiet = false;
    bool verbose = false;
    std::function<void(const std::string&)> sink;
    std::set<std::string> written;
};

LogState& state() {
    // Never deleted, so code that logs from static destructors at exit still finds a live state.
    static LogState* s = new LogState();
    return *s;
}

std::string format(const char* tag, const char* fmt, va_list args) {
    // A message over 1023 bytes is cut; the tag is added afterwards and does not count.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    std::string line = tag;
    line += ": ";
    line += buffer;
    return line;
}

enum class Kind { Warning, Always, Debug };

void emit(const std::string& line, bool once, Kind kind) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Recorded before the quiet test, so a line hidden by quiet stays hidden after quiet is turned
    // off, until resetOnce().
    if (once && !s.written.insert(line).second) return;
    // A sink gets lines of every kind, whatever quiet and verbose say. It runs with the mutex held
    // and so must not log or change these settings itself.
    if (s.sink) {
        s.sink(line);
        return;
    }
    // Quiet wins over verbose: debug lines need verbose on and quiet off.
    if ((s.quiet && kind != Kind::Always) || (kind == Kind::Debug && !s.verbose)) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

void warn(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(format(tag, fmt, args), false, Kind::Warning);
    va_end(args);
}

void warnOnce(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(format(tag, fmt, args), true, Kind::Warning);
    va_end(args);
}

void warnAlways(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(format(tag, fmt, args), false, Kind::Always);
    va_end(args);
}

void debug(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(format(tag, fmt, args), false, Kind::Debug);
    va_end(args);
}

void setQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().quiet = quiet;
}

void setVerbose(bool verbose) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().verbose = verbose;
}

void setSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sink = std::move(sink);
}

void resetOnce() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().written.clear();
}

} // namespace log
} // namespace engine
