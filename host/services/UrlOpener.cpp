/*
 * Checks a web address and passes it to an external program as a single argument. Both launching
 * functions go through isOpenable first and build the argument array before they fork, which
 * leaves the child little to do but exec. open forks twice and collects the short-lived middle
 * process, while runAndWait forks once and waits for the program itself.
 */
#include "host/services/UrlOpener.h"

#include <cctype>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace host {
namespace url {

namespace {

constexpr std::size_t kMaxLength = 2048;

bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// In the child only: replaces the process with program url; never returns.
[[noreturn]] void execOpener(char* const argv[]) {
    ::execvp(argv[0], argv);
    ::_exit(127);
}

bool waitFor(pid_t child, int* status) {
    // A signal can interrupt waitpid with EINTR; the child is still uncollected then, so the wait
    // starts again.
    while (::waitpid(child, status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

} // namespace

bool isOpenable(const std::string& url, std::string* reason) {
    std::string why;
    std::size_t authority = 0;
    if (url.empty()) {
        why = "empty address";
    } else if (url.size() > kMaxLength) {
        why = "address too long";
    } else if (startsWithNoCase(url, "http://")) {
        authority = 7;
    } else if (startsWithNoCase(url, "https://")) {
        authority = 8;
    } else {
        why = "only http and https addresses are opened";
    }
    if (why.empty()) {
        for (char ch : url) {
            // Unsigned, because bytes from 0x80 up would be negative where char is signed and be
            // refused as control characters.
            const auto c = static_cast<unsigned char>(ch);
            if (c <= 0x20 || c == 0x7F) {
                why = "spaces and control characters are not allowed";
                break;
            }
        }
    }
    if (why.empty() && (authority >= url.size() || url[authority] == '/' || url[authority] == '?' ||
                        url[authority] == '#' || url[authority] == '@')) {
        why = "no host";
    }
    if (reason) *reason = why;
    return why.empty();
}

bool open(const std::string& url, const std::string& program) {
    if (!isOpenable(url, nullptr) || program.empty()) return false;
    std::string programCopy = program;
    std::string urlCopy = url;
    char* argv[] = {&programCopy[0], &urlCopy[0], nullptr};
    // Two forks: the grandchild runs the opener and is adopted by init, so no zombie is left behind.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            execOpener(argv);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    if (!waitFor(child, &status)) return false;
    // The middle process exits with 0 once the second fork has worked, so this says nothing about
    // how the opener itself fared.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int runAndWait(const std::string& url, const std::string& program) {
    if (!isOpenable(url, nullptr) || program.empty()) return -1;
    std::string programCopy = program;
    std::string urlCopy = url;
    char* argv[] = {&programCopy[0], &urlCopy[0], nullptr};
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) execOpener(argv);
    int status = 0;
    if (!waitFor(child, &status)) return -1;
    // A program ended by a signal has no exit status and is reported as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace url
} // namespace host
