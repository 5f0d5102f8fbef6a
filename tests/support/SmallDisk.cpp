/*
 * Mounts a size-limited tmpfs over a temporary directory so that a test can run out of disk space.
 * Construction first gets a private mount namespace and then mounts; if either step fails, the
 * disk stays unmounted and the reason is kept. Filling and emptying both work through one filler
 * file on the mount.
 */
#include "support/SmallDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace testing_support {

namespace {

const char* const kFiller = ".filler";

// The result starts at -1 for untried and then stays 1 or 0, so a failure is remembered with its
// reason and not tried again.
bool ownMountNamespace(std::string* why) {
    // Once per process: later disks share the namespace.
    static int result = -1;
    static std::string reason;
    if (result < 0) {
        result = ::unshare(CLONE_NEWNS) == 0 ? 1 : 0;
        if (!result) {
            reason = std::string("cannot make a mount namespace: ") + std::strerror(errno);
        } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            // Without this a mount could reach the machine's own namespace.
            reason = std::string("cannot make the mounts private: ") + std::strerror(errno);
            result = 0;
        }
    }
    *why = reason;
    return result == 1;
}

} // namespace

SmallDisk::SmallDisk(std::uint64_t bytes) {
    if (!ownMountNamespace(&_why)) return;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("swingshot-test", _dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        _why = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
        return;
    }
    _mounted = true;
}

SmallDisk::~SmallDisk() {
    // Detaching works even while a file on the mount is still open. It has to happen before the
    // directory member is destroyed, because that removes the mount point.
    if (_mounted) ::umount2(_dir.path().c_str(), MNT_DETACH);
}

std::uint64_t SmallDisk::available() const {
    struct statvfs fs {};
    if (::statvfs(_dir.path().c_str(), &fs) != 0) return 0;
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

bool SmallDisk::fill(std::uint64_t spare) {
    if (!_mounted) return false;
    const std::string filler = file(kFiller);
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Written, not allocated: tmpfs counts pages as they are written.
    std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The loop ends on a failed write, and its errno is read before close() can change it.
    const bool full = errno == ENOSPC || errno == EFBIG;
    ::close(fd);
    if (!full) return false;
    if (spare == 0) return true;
    struct stat st {};
    if (::stat(filler.c_str(), &st) != 0) return false;
    // With 4096-byte pages, a filler of 409600 bytes and a spare of 8192 is cut to 401408, which
    // frees two pages; available() then confirms the room.
    const off_t keep = st.st_size > static_cast<off_t>(spare) ? st.st_size - static_cast<off_t>(spare) : 0;
    return ::truncate(filler.c_str(), keep) == 0 && available() >= spare;
}

void SmallDisk::unfill() {
    ::unlink(file(kFiller).c_str());
}

} // namespace testing_support
