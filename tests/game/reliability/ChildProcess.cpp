/*
 * Runs a program with fork and execve and turns its end into a ChildResult. The constructor sends
 * the output to two files; kill() and wait() each reap the process and hand its raw status to
 * collect(), which reads and removes those files. A positive _pid marks a process not yet reaped,
 * so after collect() resets it, a further kill(), wait() or the destructor does nothing.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/ProgramCommand.h"

extern char** environ;

namespace reliability {

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int counter = 0;

} // namespace

// Reads the file afresh on each call, so it works while the child runs; after collect() has
// removed the file the answer is empty.
std::string Child::errorsSoFar() const {
    return slurp(_errPath);
}

Child::Child(const std::string& program, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment, const std::string& workDir,
             const std::vector<std::string>& launcher) {
    // The counter keeps children sharing a workDir apart: the first one of process 4321 writes
    // child-4321-1.out and child-4321-1.err.
    const std::string stem =
        workDir + "/child-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    _outPath = stem + ".out";
    _errPath = stem + ".err";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<std::string> command = launcher;
    for (const std::string& word : testing_support::programCommand(program))
        command.push_back(word);
    // argv and envp point into the strings' own storage, so command and env must not grow once
    // their pointers are taken.
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    _pid = ::fork();
    // The strings are built before the fork because allocating here could deadlock if another
    // thread held the heap lock.
    if (_pid == 0) {
        int out = ::open(_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = ::open("/dev/null", O_RDONLY);
        // Status 126 means a redirection file could not be opened, 127 that execve failed;
        // started() is true in both cases.
        if (out < 0 || err < 0 || in < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

Child::~Child() {
    if (_pid > 0) kill();
}

ChildResult Child::collect(int rawStatus, bool timedOut) {
    ChildResult result;
    result.timedOut = timedOut;
    if (WIFEXITED(rawStatus)) {
        result.exited = true;
        result.status = WEXITSTATUS(rawStatus);
    } else if (WIFSIGNALED(rawStatus)) {
        result.signaled = true;
        result.signal = WTERMSIG(rawStatus);
    }
    result.out = slurp(_outPath);
    result.err = slurp(_errPath);
    ::unlink(_outPath.c_str());
    ::unlink(_errPath.c_str());
    _pid = -1;
    return result;
}

// A child that catches the signal and exits reports exited, not signaled. The wait has no time
// limit.
ChildResult Child::kill(int signal) {
    if (_pid <= 0) return ChildResult();
    ::kill(_pid, signal);
    int raw = 0;
    ::waitpid(_pid, &raw, 0);
    return collect(raw, false);
}

ChildResult Child::wait(double timeoutSeconds) {
    if (_pid <= 0) return ChildResult();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int raw = 0;
    while (true) {
        // Polling comes before the deadline check, so a child that has already ended is collected
        // normally even with a timeout of 0.
        pid_t done = ::waitpid(_pid, &raw, WNOHANG);
        if (done == _pid) return collect(raw, false);
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &raw, 0);
            return collect(raw, true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& workDir,
                     double timeoutSeconds, const std::vector<std::string>& launcher) {
    Child child(program, arguments, environment, workDir, launcher);
    return child.wait(timeoutSeconds);
}

} // namespace reliability
