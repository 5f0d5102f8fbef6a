// Writing to a FIFO never holds the caller: a reader that is slow, takes nothing or has gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "host/OutputChannel.h"
#include "host/OutsideFiles.h"
#include "support/TempDir.h"

namespace {

struct Fifo {
    testing_support::TempDir dir;
    std::string path = dir.file("fifo");
    int reader = -1;
    Fifo() {
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
        reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(reader, 0);
    }
    ~Fifo() {
        if (reader >= 0) ::close(reader);
    }
    std::string drain() {
        std::string got;
        char buffer[65536];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
            got.append(buffer, std::size_t(n));
        return got;
    }
};

// Far more than a pipe holds (64 KB), in lines as a recording writes them.
std::string manyLines() {
    std::string text;
    for (int n = 0; text.size() < (512u << 10); ++n)
        text += "frame " + std::to_string(n) + " tap 120 340\n";
    return text;
}

TEST(OutputChannel, AFullFifoKeepsWhatItCannotTakeAndSendsItInOrder) {
    Fifo fifo;
    std::string why;
    auto channel = host::openOutputChannel(fifo.path, false, &why);
    ASSERT_TRUE(channel) << why;
    EXPECT_FALSE(channel->isRegularFile());
    const std::string text = manyLines();
    // Line by line with nothing read: each write returns at once.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at) + 1;
        ASSERT_TRUE(channel->write(text.data() + at, end - at)) << at;
        at = end;
    }
    std::string got = fifo.drain();
    EXPECT_LT(got.size(), text.size());
    // What was kept goes with the next write, and the rest at the close as the reader takes it.
    ASSERT_TRUE(channel->write("end\n", 4));
    for (int round = 0; round < 64 && got.size() < text.size() + 4; ++round) {
        got += fifo.drain();
        ASSERT_TRUE(channel->write("", 0));
    }
    EXPECT_TRUE(channel->close());
    got += fifo.drain();
    EXPECT_EQ(got, text + "end\n");
}

// A reader that takes nothing more, or has gone: the writes fail, and so does everything after
// (a recording with a gap must not pass for whole); the process is not ended by the broken pipe.
TEST(OutputChannel, AReaderThatTakesNothingOrHasGoneFailsTheOutput) {
    const std::string text = manyLines();
    const struct {
        const char* name;
        bool readerGone;
        int error;
        const char* says;
    } cases[] = {
        {"takes nothing", false, ENOBUFS, "the reader of that FIFO takes nothing more"},
        {"has gone", true, EPIPE, "the reader of that FIFO has gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fifo fifo;
        std::string why;
        std::FILE* stream = host::openOutputStream(fifo.path, false, &why);
        ASSERT_TRUE(stream) << why;
        if (c.readerGone) {
            ::close(fifo.reader);
            fifo.reader = -1;
        }
        int failedWith = 0;
        for (std::size_t written = 0; written < host::OutputChannel::kMaxKeptBytes * 2 && failedWith == 0;
             written += text.size()) {
            errno = 0;
            if (std::fputs(text.c_str(), stream) == EOF || std::fflush(stream) != 0) failedWith = errno;
        }
        EXPECT_EQ(failedWith, c.error);
        EXPECT_EQ(host::outputError(failedWith), c.says);
        std::fputs("more\n", stream);
        EXPECT_NE(std::fflush(stream), 0) << "a write after the failure passed";
        // Failed already: the close does not wait.
        EXPECT_NE(std::fclose(stream), 0);
    }
}

// At the close, what is kept waits a little for a reader that takes nothing, then the close says so.
TEST(OutputChannel, TheCloseDoesNotWaitForEverOnAReaderThatTakesNothing) {
    Fifo fifo;
    std::string why;
    auto channel = host::openOutputChannel(fifo.path, false, &why);
    ASSERT_TRUE(channel) << why;
    const std::string text = manyLines();
    ASSERT_TRUE(channel->write(text.data(), text.size()));
    errno = 0;
    EXPECT_FALSE(channel->close());
    EXPECT_EQ(errno, ENOBUFS);
}

} // namespace
