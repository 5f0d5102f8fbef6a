#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace reliability {

// How a child process ended.
struct ChildResult {
    bool exited = false; // ended by exit(); status is its exit status
    int status = -1;
    bool signaled = false; // ended by a signal; signal is its number
    int signal = 0;
    bool timedOut = false; // killed by us after the timeout
    std::string out;       // what it wrote to stdout and stderr
    std::string err;
};

// A program of this build started with arguments and extra environment entries ("NAME=value"), its
// output going to files under workDir. Never through a shell. A launcher, when given, is a program of
// this machine with its arguments that starts the rest (one that drops privileges, say): it runs as it
// is, while the build's program goes through the build's emulator when it has one.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& arguments,
          const std::vector<std::string>& environment, const std::string& workDir,
          const std::vector<std::string>& launcher = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return _pid > 0; }
    // What it has written to stderr so far.
    std::string errorsSoFar() const;
    // Sends the signal (SIGKILL by default) and waits for the end.
    ChildResult kill(int signal = 9);
    // Waits at most timeoutSeconds, then kills it.
    ChildResult wait(double timeoutSeconds);

private:
    ChildResult collect(int rawStatus, bool timedOut);

    pid_t _pid = -1;
    std::string _outPath;
    std::string _errPath;
};

// Starts, waits (at most timeoutSeconds) and answers how it ended.
ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& workDir,
                     double timeoutSeconds = 120, const std::vector<std::string>& launcher = {});

} // namespace reliability
