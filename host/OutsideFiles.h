#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// What path names, links followed, when it is not a regular file: "a FIFO", "a directory",
// "a socket" or "a device"; empty for a regular file or for nothing at all.
std::string notAFile(const std::string& path);

// Reads a whole regular file of at most maxBytes without waiting on what is not one: false with the
// reason in *why ("it is a FIFO, not a file", "larger than 256 MB", or the system's).
bool readRegularFile(const std::string& path, std::uintmax_t maxBytes, std::string* out, std::string* why);

// Opens path for writing (made 0644 when missing; emptied, or appended to) without waiting for a
// reader: a FIFO that no program reads fails at once. Writes then go as they go on that file. The
// descriptor (closed on exec), or -1 with the reason in *why ("nothing reads that FIFO", or the
// system's).
int openOutput(const std::string& path, bool append, std::string* why);
// The same as a stream for writing, or null with the reason. On what is not a regular file (a FIFO)
// the stream never waits: it writes through an OutputChannel, and fails as that does.
std::FILE* openOutputStream(const std::string& path, bool append, std::string* why);

} // namespace host
