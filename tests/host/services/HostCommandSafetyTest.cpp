/*
 * Installs the host services with a recording script as the opener, then sends addresses and
 * directory names full of shell syntax through the game's own calls. Two files carry the result:
 * the script writes down what it was given, and a marker file would exist if one of the embedded
 * commands had run. The marker is looked for last, after shut-down, when every command has been
 * issued.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "host/services/HostServices.h"
#include "shell/WyPlatform.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The game's own commands, end to end through the command channel: addresses and paths full of shell
// syntax reach the opener and the file system literally, and nothing else is ever run.
TEST(HostCommandSafety, GameCommandsNeverReachAShell) {
    testing_support::TempDir dir;
    const std::string record = dir.file("opened.txt");
    const std::string opener = dir.file("opener.sh");
    {
        std::ofstream out(opener);
        // Writes the number of arguments and then the first one, each on its own line. It appends,
        // so a second start of the opener would show up as further lines in the record.
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" >> '" << record << "'\n";
    }
    ::chmod(opener.c_str(), 0755);
    host::HostServiceOptions options;
    options.ads = host::AdMode::None;
    options.adSeconds = 0;
    options.deliver = [](const std::string&, const std::string&) {};
    options.openUrls = true;
    options.urlOpener = opener;
    host::HostServices::install(options);

    const std::string pwned = dir.file("pwned");
    const std::string refused[] = {"file:///etc/passwd", "javascript:alert(1)", "$(touch " + pwned + ")",
                                   "https://x.example/\n$(touch " + pwned + ")"};
    for (const std::string& address : refused)
        RkOpenUrl(address.c_str());
    // A shell would expand ${IFS} to white space, which lets the address carry a two-word command
    // without containing a blank itself.
    const std::string address =
        "https://x.example/?a=$(touch${IFS}" + pwned + ")&b=`touch${IFS}" + pwned + "`;|";
    RkOpenUrl(address.c_str());
    // The opener runs apart from the caller, so the record is polled for up to 1000 x 10 ms, ten
    // seconds.
    for (int i = 0; i < 1000 && slurp(record).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(slurp(record), "1\n" + address + "\n") << "only the http address, as one argument";

    const std::string names[] = {"a;touch " + pwned, "$(touch " + pwned + ")", "`touch " + pwned + "`",
                                 "quote'\"x", "-rf"};
    for (const std::string& name : names) {
        EXPECT_EQ(cpCallJavaSimple("MKDir", dir.file("made/" + name)), "true") << name;
        EXPECT_TRUE(fs::is_directory(dir.file("made/" + name))) << name;
    }
    host::HostServices::shutdown();
    EXPECT_FALSE(fs::exists(pwned));
}

} // namespace
