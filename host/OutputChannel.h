#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace host {

// An opened output that the main loop never waits on. A regular file is written as any file. Anything
// else (a FIFO, a socket) is written without blocking: what its reader has not taken yet is kept, at
// most kMaxKeptBytes, and sent before the next write; a reader that has gone fails the write (the
// process is not ended by the broken pipe).
class OutputChannel {
public:
    // A reader that takes nothing leaves this much waiting before writes fail.
    static constexpr std::size_t kMaxKeptBytes = 4u << 20;
    // At close, how long what is kept may wait for a reader that takes nothing more.
    static constexpr int kCloseWaitMs = 2000;

    // Takes the descriptor of an open output (see openOutput).
    explicit OutputChannel(int fd);
    ~OutputChannel();
    OutputChannel(const OutputChannel&) = delete;
    OutputChannel& operator=(const OutputChannel&) = delete;

    // All of data is written or kept; false with errno set when it cannot be (ENOBUFS: too much is
    // waiting; EPIPE: the reader has gone). A FIFO that failed once fails every later write: what
    // follows a gap must not pass for whole.
    bool write(const char* data, std::size_t size);
    // Sends what is kept, waiting at most kCloseWaitMs for a reader that makes no progress, and closes.
    // False with errno set when something could not be sent. Once; later calls answer true.
    bool close();

    bool isRegularFile() const { return _regular; }

private:
    // Sends what is kept as far as the reader takes it now; false on a failure other than a full pipe.
    bool sendKept();
    bool fail(int error);

    int _fd;
    bool _regular;
    int _failure = 0; // errno of the write that failed
    std::string _kept;
};

// Opens path as openOutput does and wraps it; null with the reason in *why.
std::unique_ptr<OutputChannel> openOutputChannel(const std::string& path, bool append, std::string* why);

// What a failed write to an output says: the system's words, but plain ones for a FIFO's reader that
// does not take what is written or has gone.
std::string outputError(int error);

} // namespace host
