/*
 * Checks the analytics log from the text of one record up to the file that receives it. formatLine
 * must turn any value into exactly one line of JSON, because a reader separates records by newline
 * alone. splitArgument cuts the game's joined argument into the event and value that such a line
 * carries. Appender then writes finished lines to a path, which may be a regular file or a FIFO,
 * and reports failure through its return value.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <json/json.h>
#include <string>
#include <vector>

#include "host/services/AnalyticsLog.h"
#include "support/TempDir.h"

namespace {

using namespace host::analytics;

// A parse failure is recorded without stopping the test, so the caller goes on with whatever value
// the reader left.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value, false)) << text;
    return value;
}

TEST(AnalyticsLog, LinesAreValidJsonWhateverTheValue) {
    // The sample with a NUL gives its length, 3 + 1 + 4 = 8, because a plain literal would end at
    // the NUL. The last sample tries to close the object and add an event of its own.
    const std::string values[] = {
        "Laser Gun",
        "say \"hi\"",
        "back\\slash",
        "two\nlines\r\n",
        "tab\there",
        std::string("nul\0byte", 8),
        "\x01\x1F\x7F",
        "zqxjembedded separator",
        "caf\xC3\xA9 \xF0\x9F\x98\x80",
        "\xFF\xFE broken utf-8",
        "\"}, \"event\": \"forged",
    };
    for (const std::string& value : values) {
        const std::string line = formatLine(1766496000, "buy_weapon", value);
        ASSERT_EQ(line.back(), '\n');
        // The first newline must also be the last character, so newlines inside the value have to
        // be escaped.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line for " << value;
        const Json::Value parsed = parse(line);
        // Three members and no more: text in a value cannot add a field.
        EXPECT_EQ(parsed.size(), 3u);
        EXPECT_EQ(parsed["time"].asInt64(), 1766496000);
        EXPECT_EQ(parsed["event"].asString(), "buy_weapon");
        // Bytes that are not UTF-8 cannot come back unchanged; for these samples only the line's
        // structure is checked.
        if (value.find('\xFF') == std::string::npos) {
            EXPECT_EQ(parsed["value"].asString(), value);
        }
    }
    // An invalid byte is replaced by U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(parse(formatLine(0, "e", "\xFF"))["value"].asString(), "\xEF\xBF\xBD");
}

TEST(AnalyticsLog, ArgumentSplitsAtTheFirstSeparator) {
    struct Case {
        const char* argument;
        const char* separator;
        const char* event;
        const char* value;
    };
    // A repeated separator stays in the value, so the third case gives "zqxjX". With no separator
    // found, or an empty one given, the whole argument is the event.
    const Case cases[] = {
        {"buy_weaponzqxjLaser Gun", "zqxj", "buy_weapon", "Laser Gun"},
        {"levelUp_speedBuffzqxjnull", "zqxj", "levelUp_speedBuff", "null"},
        {"Stage_WinzqxjzqxjX", "zqxj", "Stage_Win", "zqxjX"},
        {"Stage_Winzqxj", "zqxj", "Stage_Win", ""},
        {"no separator here", "zqxj", "no separator here", ""},
        {"a|b", "", "a|b", ""},
    };
    for (const Case& c : cases) {
        std::string event;
        // Starts non-empty so that the cases expecting "" prove the value is overwritten.
        std::string value = "stale";
        splitArgument(c.argument, c.separator, &event, &value);
        EXPECT_EQ(event, c.event) << c.argument;
        EXPECT_EQ(value, c.value) << c.argument;
    }
}

TEST(AnalyticsLog, AppendsWholeLinesAndReportsAnUnwritableFile) {
    testing_support::TempDir dir;
    const std::string path = dir.file("analytics.jsonl");
    Appender appender(path);
    ASSERT_TRUE(appender.append(formatLine(1, "a", "x")));
    ASSERT_TRUE(appender.append(formatLine(2, "b", "y\nz")));
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(parse(lines[1])["value"].asString(), "y\nz");
    // The parent folders don't exist; append neither creates them nor reports success.
    EXPECT_FALSE(Appender(dir.file("missing/dir/analytics.jsonl")).append("x\n"));
}

// A FIFO is kept open between lines: a reader that stops at the end of what it reads (as cat does)
// would otherwise see an end after the first line and miss the rest.
TEST(AnalyticsLog, AFifoIsOneStreamForAllItsLines) {
    testing_support::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The reader opens first and without blocking: a blocking open would wait for a writer that
    // this same thread has yet to create.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Appender appender(fifo);
    std::string got;
    char buffer[256];
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(appender.append(formatLine(n, "e", std::to_string(n))));
        const ssize_t read = ::read(reader, buffer, sizeof buffer);
        ASSERT_GT(read, 0) << n;
        got.append(buffer, std::size_t(read));
        errno = 0;
        // With the pipe drained, read gives -1 and EAGAIN while a writer still holds it open, but
        // 0 once the last writer has closed.
        EXPECT_LT(::read(reader, buffer, sizeof buffer), 0) << "the writer closed after line " << n;
        EXPECT_EQ(errno, EAGAIN);
    }
    EXPECT_EQ(got, formatLine(1, "e", "1") + formatLine(2, "e", "2") + formatLine(3, "e", "3"));
    ::close(reader);
}

} // namespace
