/*
 * Sends bytes to a descriptor in one of two ways, chosen at construction: a regular file is
 * written in a loop until all is out, while other outputs are made non-blocking and whatever they
 * do not accept goes to _kept. Later writes send _kept first, which keeps the bytes in order, and
 * close waits for the remainder. A failure on a non-regular output is stored in _failure and
 * answers every write after it.
 */
#include "host/OutputChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "host/OutsideFiles.h"

namespace host {

namespace {

// A write to a FIFO whose reader has gone raises SIGPIPE, which would end the process: it is held
// back around the write, and taken if the write raised it.
ssize_t writeWithoutSignal(int fd, const char* data, std::size_t size) {
#ifdef __EMSCRIPTEN__
    return ::write(fd, data, size);
#else
    sigset_t pipeOnly;
    sigset_t before;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE already pending was not raised by this write, so it is noted beforehand and left
    // for its owner.
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    const ssize_t n = ::write(fd, data, size);
    const int error = errno;
    if (n < 0 && error == EPIPE && !alreadyPending) {
        // A zero timeout takes the pending signal without waiting for one.
        const timespec now{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // The calls above may change errno, which callers read to tell a full pipe from a failure.
    errno = error;
    return n;
#endif
}

bool isFull(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

OutputChannel::OutputChannel(int fd) : _fd(fd) {
    struct stat info {};
    // A descriptor that fstat cannot examine is handled as non-regular.
    _regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!_regular) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
}

OutputChannel::~OutputChannel() {
    close();
}

bool OutputChannel::write(const char* data, std::size_t size) {
    if (_fd < 0 || _failure != 0) {
        errno = _fd < 0 ? EBADF : _failure;
        return false;
    }
    if (_regular) {
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::write(_fd, data + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    if (!sendKept()) return fail(errno);
    // Checked before any new byte goes out, so a refused block is refused whole: with 3 MiB kept,
    // 2 MiB more would exceed the limit of 4.
    if (!_kept.empty() && _kept.size() + size > kMaxKeptBytes) return fail(ENOBUFS);
    std::size_t done = 0;
    // New data goes out directly only when nothing is kept; otherwise it would overtake older
    // bytes.
    while (_kept.empty() && done < size) {
        const ssize_t n = writeWithoutSignal(_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && isFull(errno)) {
            break;
        } else {
            return fail(n < 0 ? errno : EIO);
        }
    }
    // If the pipe fills after 60 of 100 bytes, the last 40 are kept; when all were sent this
    // appends nothing.
    _kept.append(data + done, size - done);
    return true;
}

bool OutputChannel::sendKept() {
    while (!_kept.empty()) {
        const ssize_t n = writeWithoutSignal(_fd, _kept.data(), _kept.size());
        if (n > 0) {
            _kept.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && isFull(errno)) {
            // A full pipe is no failure; callers see from a non-empty _kept that bytes remain.
            return true;
        } else {
            if (n == 0) errno = EIO;
            return false;
        }
    }
    return true;
}

bool OutputChannel::fail(int error) {
    // What is kept after a gap would be read as if nothing were missing: the output stays failed.
    _failure = error;
    _kept.clear();
    errno = error;
    return false;
}

bool OutputChannel::close() {
    if (_fd < 0) return true;
    using Clock = std::chrono::steady_clock;
    // An earlier failure skips the wait below and takes precedence over an error from ::close.
    int error = _failure;
    auto deadline = Clock::now() + std::chrono::milliseconds(kCloseWaitMs);
    while (error == 0 && !_kept.empty()) {
        const std::size_t before = _kept.size();
        if (!sendKept()) {
            error = errno;
            break;
        }
        if (_kept.empty()) break;
        // A reader that takes something is given the time again.
        if (_kept.size() < before) deadline = Clock::now() + std::chrono::milliseconds(kCloseWaitMs);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            error = ENOBUFS;
            break;
        }
        pollfd ready{_fd, POLLOUT, 0};
        ::poll(&ready, 1, static_cast<int>(left.count()));
    }
    if (::close(_fd) != 0 && error == 0) error = errno;
    // Marks the channel closed even after a failure, so the destructor does not close the
    // descriptor again.
    _fd = -1;
    _kept.clear();
    if (error == 0) return true;
    errno = error;
    return false;
}

std::unique_ptr<OutputChannel> openOutputChannel(const std::string& path, bool append, std::string* why) {
    const int fd = openOutput(path, append, why);
    if (fd < 0) return nullptr;
    return std::make_unique<OutputChannel>(fd);
}

std::string outputError(int error) {
    // ENOBUFS is also set by this class itself, for a full _kept or a close that ran out of time.
    if (error == ENOBUFS) return "the reader of that FIFO takes nothing more";
    if (error == EPIPE) return "the reader of that FIFO has gone";
    return std::strerror(error);
}

} // namespace host
