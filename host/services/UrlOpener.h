#pragma once

#include <string>

namespace host {

// Opening web pages for the game: only http and https addresses, handed to the opener program as
// one argument (fork and exec, never a shell).
namespace url {

// True when url may be opened: "http://" or "https://" (any case) followed by a host, at most
// 2048 bytes, no spaces, control characters or DEL. Otherwise false with a short reason.
bool isOpenable(const std::string& url, std::string* reason);
// Starts program with url as its only argument, detached (the process does not wait for it).
// Answers false when url is refused or the process cannot be started.
bool open(const std::string& url, const std::string& program = "xdg-open");
// Runs program with url as its only argument and waits for it; its exit status, or -1 when url
// is refused or the program cannot be run. For tests and tools.
int runAndWait(const std::string& url, const std::string& program);

} // namespace url
} // namespace host
