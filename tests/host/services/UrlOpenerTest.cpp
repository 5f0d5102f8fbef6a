/*
 * Covers the two halves of opening an address: isOpenable decides from the text alone, and open
 * and runAndWait start a program with the address as its argument. Tables of accepted and refused
 * addresses test the decision. A recording script then shows what the program really receives;
 * runAndWait returns after the script has ended, so its record can be read at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "host/services/UrlOpener.h"
#include "support/TempDir.h"

namespace {

TEST(UrlOpener, OpensOnlyHttpAndHttpsAddresses) {
    const char* const accepted[] = {
        "https://swingshot.example.org/privacy",
        "http://example.org",
        "HTTPS://Example.org/a?b=c&d=e#f",
        "https://example.org/a;b$(c)`d`",
    };
    for (const char* url : accepted) {
        // Starts out filled to prove that an accepted address clears the reason.
        std::string reason = "stale";
        EXPECT_TRUE(host::url::isOpenable(url, &reason)) << url << ": " << reason;
        EXPECT_EQ(reason, "");
    }
    // The rows cover other schemes, a leading dash or blank, blanks and control characters further
    // in, a missing host and excessive length (20 + 2100 = 2120 characters). The length 22 keeps
    // the zero byte and the x after it in the string.
    const std::string refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "data:text/html,hi",
        "ftp://example.org",
        "-n",
        "--help",
        "-https://example.org",
        " https://example.org",
        "https://example.org/a b",
        "https://example.org/\nhttps://other.example",
        "https://example.org/\r",
        "https://example.org/\t",
        std::string("https://example.org/\0x", 22),
        "https://example.org/\x7F",
        "http://",
        "https:///etc/passwd",
        "https://?q",
        "https://@",
        "https:example.org",
        "https://example.org/" + std::string(2100, 'a'),
    };
    for (const std::string& url : refused) {
        std::string reason;
        EXPECT_FALSE(host::url::isOpenable(url, &reason)) << url;
        EXPECT_FALSE(reason.empty()) << url;
        // The program given would start without trouble, so the false comes from open checking the
        // address itself.
        EXPECT_FALSE(host::url::open(url, "/bin/true")) << url;
    }
}

TEST(UrlOpener, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    testing_support::TempDir dir;
    const std::string script = dir.file("opener.sh");
    const std::string record = dir.file("args.txt");
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record << "'\n";
    }
    ::chmod(script.c_str(), 0755);

    const std::string url = "https://example.org/a;touch${IFS}" + dir.file("pwned") + "&b=$(id)|`id`";
    ASSERT_EQ(host::url::runAndWait(url, script), 0);
    std::ifstream in(record);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));

    // With the old record gone, a file found afterwards could only come from a new run of the
    // script.
    std::filesystem::remove(record);
    EXPECT_EQ(host::url::runAndWait("file:///etc/passwd", script), -1);
    EXPECT_FALSE(std::filesystem::exists(record)) << "a refused address starts nothing";
    // The two failures differ: -1 means the address was refused before anything started, 127 that
    // the program could not be run.
    EXPECT_EQ(host::url::runAndWait("https://example.org", dir.file("no-such-program")), 127);
}

} // namespace
