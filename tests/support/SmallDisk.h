#pragma once

#include <cstdint>
#include <string>

#include "support/TempDir.h"

namespace testing_support {

// A filesystem of a few hundred kilobytes that a test can fill: a size-limited tmpfs mounted on a
// temporary directory in a mount namespace of this process's own, so nothing outside the process (and
// the programs it starts, which share it) ever sees it, and it goes with the process whatever happens.
// Mounting needs the right to (root in the sandbox); without it isMounted() is false and why() says so.
class SmallDisk {
public:
    explicit SmallDisk(std::uint64_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return _mounted; }
    const std::string& why() const { return _why; }
    // The mount point.
    const std::string& path() const { return _dir.path(); }
    std::string file(const std::string& name) const { return _dir.file(name); }

    // Bytes still free for files.
    std::uint64_t available() const;
    // Takes every free byte but `spare` with a filler file (the filesystem counts whole pages).
    bool fill(std::uint64_t spare = 0);
    // Gives the filler's room back.
    void unfill();

private:
    TempDir _dir;
    bool _mounted = false;
    std::string _why;
};

} // namespace testing_support
