/*
 * Opens files for reading and writing without hanging on a FIFO or another special file. Reading
 * accepts regular files only and caps their size while it copies. Writing opens without waiting
 * and then restores blocking writes; openOutputStream builds on that and chooses between a plain
 * stdio stream and one driven by an OutputChannel. Failures put their reason in *why, which
 * success leaves untouched.
 */
#include "host/OutsideFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/OutputChannel.h"

namespace host {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISREG(mode)) return std::string();
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

} // namespace

std::string notAFile(const std::string& path) {
    struct stat info {};
    // A path that stat fails on, for lack of permission too, answers empty just as a regular file
    // does.
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::string();
    return kindOf(info.st_mode);
}

// The limit in the messages is in whole units of 1048576 bytes, rounded down: 268435456 >> 20
// gives 256.
bool readRegularFile(const std::string& path, std::uintmax_t maxBytes, std::string* out, std::string* why) {
    // Opening a FIFO to read waits for a writer unless asked not to.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Examines the open descriptor, not the path, so the file judged is the file read even if the
    // path is replaced meanwhile.
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        *why = std::strerror(errno);
    } else if (!kindOf(info.st_mode).empty()) {
        *why = "it is " + kindOf(info.st_mode) + ", not a file";
        ok = false;
    } else if (std::uintmax_t(info.st_size) > maxBytes) {
        *why = "larger than " + std::to_string(maxBytes >> 20) + " MB";
        ok = false;
    }
    std::string text;
    // The size from fstat may be out of date by now, so the cap is tested again before each
    // append.
    for (char buffer[65536]; ok;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + std::size_t(n) > maxBytes) {
            *why = "larger than " + std::to_string(maxBytes >> 20) + " MB";
            ok = false;
        } else {
            text.append(buffer, std::size_t(n));
        }
    }
    ::close(fd);
    // A failed read leaves *out as it was, never half filled.
    if (ok) *out = std::move(text);
    return ok;
}

int openOutput(const std::string& path, bool append, std::string* why) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : O_TRUNC);
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // What a FIFO without a reader answers to a writer that will not wait.
        *why = errno == ENXIO ? std::string("nothing reads that FIFO") : std::strerror(errno);
        return -1;
    }
    // Only the open must not wait; writes wait for a slow reader as they would anywhere.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

namespace {

// fopencookie's write callback reports an error as 0, never as a negative number.
ssize_t channelWrite(void* channel, const char* data, std::size_t size) {
    // Short of size is the stream's error.
    return static_cast<OutputChannel*>(channel)->write(data, size) ? static_cast<ssize_t>(size) : 0;
}

int channelClose(void* channel) {
    auto* owned = static_cast<OutputChannel*>(channel);
    const bool ok = owned->close();
    // Deleting the channel may change errno, so the close's own error is carried across it.
    const int error = errno;
    delete owned;
    errno = error;
    return ok ? 0 : -1;
}

} // namespace

std::FILE* openOutputStream(const std::string& path, bool append, std::string* why) {
    const int fd = openOutput(path, append, why);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
        // A FIFO's reader that does not keep up must not hold the main loop.
        auto* channel = new OutputChannel(fd);
        // Once made, the stream owns the channel and frees it through channelClose; without a
        // stream it must be deleted here.
        std::FILE* stream =
            ::fopencookie(channel, append ? "a" : "w", {nullptr, channelWrite, nullptr, channelClose});
        if (!stream) {
            *why = std::strerror(errno);
            delete channel;
        }
        return stream;
    }
    // The "w" of fdopen does not truncate; openOutput has already emptied the file.
    std::FILE* stream = ::fdopen(fd, append ? "a" : "w");
    if (!stream) {
        *why = std::strerror(errno);
        ::close(fd);
    }
    return stream;
}

} // namespace host
