/*
 * Tests the command line at two levels. In process, argument lists go to the parser and the checks
 * read the Options it filled, the status and the error text. From outside, the built program runs
 * through the shell with its output sent to files, and the checks read its exit status, stderr and
 * stdout. The two meet in one rule: a refusal is a single line, without a newline in the parser's
 * text and with exactly one on the program's stderr. Variables set with setenv reach the programs
 * started afterwards, which the test of the GL fallback relies on.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/App.h"
#include "host/CommandLine.h"
#include "support/ProgramCommand.h"
#include "support/TempDir.h"

using host::Options;
using host::ParseStatus;

namespace {

// Builds an argv as main would get it, with the program name in front, so an empty list still
// gives a count of 1. The pointers borrow the characters of args, which must outlive the call. No
// null pointer follows the last argument, so the count is the one mark of the end.
host::ParseResult parse(const std::vector<std::string>& args, Options& options) {
    std::vector<const char*> argv{"swingshot"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return host::parseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(CommandLine, AcceptsEveryOption) {
    Options o;
    // Mostly values given as the next argument, with --assets= for the joined spelling. The seed
    // is the largest that 32 unsigned bits hold; one more is refused in the table of the next
    // test.
    auto r = parse({"--headless",
                    "--size",
                    "800x600",
                    "--frames",
                    "120",
                    "--autoplay",
                    "--stages",
                    "3",
                    "--seed",
                    "4294967295",
                    "--save-dir",
                    "/tmp/s",
                    "--assets=/tmp/a",
                    "--clock-offset",
                    "-86400.5",
                    "--ads",
                    "fail",
                    "--ad-seconds",
                    "0",
                    "--screenshot",
                    "shot.png",
                    "--screenshot-every",
                    "30",
                    "--out",
                    "frames",
                    "--analytics",
                    "a.jsonl",
                    "--renderer",
                    "gl",
                    "--frame-log",
                    "f.log",
                    "--paced",
                    "--quiet"},
                   o);
    // Stops here on a refusal, because a refused line leaves the options untouched and each check
    // below would fail for that one reason.
    ASSERT_EQ(r.status, ParseStatus::Ok) << r.error;
    EXPECT_TRUE(o.surface.headless);
    EXPECT_EQ(o.surface.width, 800);
    EXPECT_EQ(o.surface.height, 600);
    EXPECT_EQ(o.frames, 120);
    EXPECT_TRUE(o.autoplay.on);
    EXPECT_EQ(o.autoplay.stages, 3);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.save.dir, "/tmp/s");
    EXPECT_EQ(o.assetsDir, "/tmp/a");
    EXPECT_DOUBLE_EQ(o.clockOffset, -86400.5);
    EXPECT_EQ(o.services.ads, "fail");
    EXPECT_DOUBLE_EQ(o.services.adSeconds, 0.0);
    EXPECT_EQ(o.surface.pictures.screenshot, "shot.png");
    EXPECT_EQ(o.surface.pictures.every, 30);
    EXPECT_EQ(o.surface.pictures.outDir, "frames");
    EXPECT_EQ(o.services.analytics, "a.jsonl");
    EXPECT_EQ(o.surface.renderer, "gl");
    EXPECT_EQ(o.frameLog, "f.log");
    EXPECT_TRUE(o.paced);
    EXPECT_TRUE(o.quiet);

    Options d;
    ASSERT_EQ(parse({}, d).status, ParseStatus::Ok);
    EXPECT_EQ(d.surface.width, 414);
    EXPECT_EQ(d.surface.height, 736);
    // The refusals below include --frames -1, so this default stays distinct from a count that was
    // asked for.
    EXPECT_EQ(d.frames, -1);
    EXPECT_EQ(d.services.ads, "fill");
    // Tells a seed that was typed from the default one, which the seed's value alone could not do.
    EXPECT_FALSE(d.seedGiven);

    Options s;
    ASSERT_EQ(parse({"--print-save", "--save-dir", "x"}, s).status, ParseStatus::Ok);
    EXPECT_TRUE(s.save.print);
    // Parsed into the same Options as --print-save just before. The two are refused when given
    // together, so this passes because the conflict is judged within one command line, not against
    // what the options already hold.
    ASSERT_EQ(parse({"--reset-save", "--yes"}, s).status, ParseStatus::Ok);
    EXPECT_TRUE(s.save.reset && s.save.yes);
    // Help is answered even though a valid option comes before it.
    EXPECT_EQ(parse({"--frames", "5", "--help"}, s).status, ParseStatus::Help);

    // A replay is headless and may still limit its frames, draw and print what it left.
    Options played;
    // Nothing here says --headless; the replay alone has to set it.
    ASSERT_EQ(
        parse({"--replay", "a.rec", "--frames", "9", "--screenshot", "x.png", "--print-save"}, played).status,
        ParseStatus::Ok);
    EXPECT_EQ(played.replay, "a.rec");
    EXPECT_TRUE(played.surface.headless);
    EXPECT_EQ(played.frames, 9);
    // The same Options again, with headless still true from the replay. It has to come back false,
    // so a parse does not carry that setting over from the one before.
    ASSERT_EQ(parse({"--record", "b.rec", "--autoplay", "--seed", "3"}, played).status, ParseStatus::Ok);
    EXPECT_EQ(played.record, "b.rec");
    EXPECT_FALSE(played.surface.headless);
}

TEST(CommandLine, RefusesBadCommandLinesWithOneLine) {
    // Each row is one whole command line. Several sit just past a limit: 8193 where 8192 is
    // accepted, 4294967296 where 4294967295 is. The zero for --screenshot-every comes with --out,
    // so that the missing partner, refused in a row of its own, cannot be the cause.
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},
        {"-x"},
        {"stray"},
        {"--frames"},
        {"--frames", "ten"},
        {"--frames", "-1"},
        {"--frames", "12x"},
        {"--frames", " 12"},
        {"--size", "800"},
        {"--size", "0x600"},
        {"--size", "800x-6"},
        {"--size", "99999x600"},
        {"--size", "8193x600"},
        // A missing value never swallows the next option.
        {"--stages", "--headless"},
        {"--save-dir", "--autoplay"},
        {"--out=--frames"},
        // Qualifiers without what they qualify.
        {"--yes"},
        {"--print-save", "--yes"},
        {"--out", "d"},
        {"--stages", "0"},
        {"--seed", "4294967296"},
        {"--seed", "-1"},
        {"--clock-offset", "soon"},
        {"--clock-offset", "nan"},
        {"--ads", "maybe"},
        {"--ad-seconds", "-2"},
        {"--screenshot-every", "0", "--out", "d"},
        {"--screenshot-every", "10"},
        {"--headless=yes"},
        {"--save-dir", ""},
        {"--print-save", "--reset-save"},
        {"--quiet", "--verbose"},
        {"--frames", "99999999999999999999999"},
        {"--renderer", "vulkan"},
        {"--headless", "--renderer", "sdl"},
        {"--renderer", "software"},
        // What a replay takes from its recording cannot be given again.
        {"--replay", "a.rec", "--seed", "3"},
        {"--replay", "a.rec", "--clock-offset", "60"},
        {"--replay", "a.rec", "--ads", "none"},
        {"--replay", "a.rec", "--ad-seconds", "0"},
        {"--replay", "a.rec", "--autoplay"},
        {"--replay", "a.rec", "--stages", "2"},
        {"--replay", "a.rec", "--record", "b.rec"},
        {"--replay", "a.rec", "--renderer", "sdl"},
        {"--record", "b.rec", "--print-save"},
        {"--replay"},
    };
    for (const auto& args : bad) {
        Options o;
        // 77 is neither the default of -1 nor a count from the table, so the check below catches a
        // parser that stores values before it refuses as well as one that resets the options
        // first.
        o.frames = 77;
        auto r = parse(args, o);
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        EXPECT_EQ(r.status, ParseStatus::Error) << joined;
        EXPECT_FALSE(r.error.empty()) << joined;
        // The parser leaves the line ending to its caller; the binary test counts exactly one
        // newline on stderr.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << joined;
        EXPECT_EQ(o.frames, 77) << "a refused command line leaves the options alone: " << joined;
    }
    Options o;
    // Here the newline is inside the argument, so a message that quoted it unchanged would break
    // into two lines.
    auto r = parse({"--bad\nname"}, o);
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
    // The size limit is the one the surfaces have, and the message says it.
    EXPECT_NE(parse({"--size", "9000x100"}, o).error.find("8192"), std::string::npos);
    // The limit itself is still allowed, on both sides at once.
    EXPECT_EQ(parse({"--size", "8192x8192"}, o).status, ParseStatus::Ok);
    EXPECT_EQ(o.surface.width, host::kMaxSurfaceSide);
    // Negative numbers are values, not options.
    ASSERT_EQ(parse({"--clock-offset", "-60"}, o).status, ParseStatus::Ok);
    EXPECT_DOUBLE_EQ(o.clockOffset, -60.0);
    EXPECT_EQ(parse({"-h"}, o).status, ParseStatus::Help);
    // --quiet is named first although --verbose was typed first, so the text does not follow the
    // order of the arguments.
    EXPECT_EQ(parse({"--verbose", "--quiet"}, o).error,
              "--quiet and --verbose cannot be combined (see --help)");
}

TEST(CommandLine, HelpListsEveryOption) {
    std::string help = host::helpText("swingshot");
    // The space after --screenshot matters: without it the search would be satisfied by
    // --screenshot-every, and a missing entry would go unnoticed.
    for (const char* name :
         {"--headless",   "--size",        "--frames",           "--autoplay",     "--stages",
          "--seed",       "--save-dir",    "--assets",           "--clock-offset", "--ads",
          "--ad-seconds", "--screenshot ", "--screenshot-every", "--out",          "--analytics",
          "--renderer",   "--print-save",  "--reset-save",       "--yes",          "--quiet",
          "--verbose",    "--help",        "--frame-log",        "--paced",        "--record",
          "--replay"}) {
        EXPECT_NE(help.find(name), std::string::npos) << name;
    }
}

TEST(SaveDirectory, ResolvesAndRefusesUnusableOnes) {
    testing_support::TempDir tmp;
    Options o;
    o.save.dir = tmp.file("a/b");
    EXPECT_EQ(host::resolveSaveDir(o.save.dir), tmp.file("a/b"));
    std::string error;
    // The test has made neither a nor b, so preparing has to cope with a path of more than one new
    // level.
    EXPECT_TRUE(host::prepareSaveDir(o.save.dir, &error)) << error;
    // The temporary stream closes at the end of this statement, so the file is on disk for the two
    // refusals that follow: a plain file as the directory itself, then as its parent.
    std::ofstream(tmp.file("plain")) << "x";
    EXPECT_FALSE(host::prepareSaveDir(tmp.file("plain"), &error));
    EXPECT_FALSE(host::prepareSaveDir(tmp.file("plain/sub"), &error));
    EXPECT_FALSE(error.empty());
    // Defaults: the data home, else the home folder.
    Options none;
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(host::resolveSaveDir(none.save.dir), "/data/swingshot");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("HOME", "/home/p", 1);
    // A relative XDG_DATA_HOME is passed over, not joined to the working folder, and HOME decides.
    EXPECT_EQ(host::resolveSaveDir(none.save.dir), "/home/p/.local/share/swingshot");
}

// Runs the built program; answers the exit status and what it wrote to stderr.
int runBinary(const std::string& args, std::string* err, std::string* out = nullptr) {
    testing_support::TempDir tmp;
    // args goes in unquoted and the shell splits it into words, so paths in it must hold no spaces
    // or shell characters.
    std::string command =
        testing_support::shellProgramCommand(std::string(SWINGSHOT_BINARY_DIR) + "/swingshot") + " " + args +
        " >" + tmp.file("out") + " 2>" + tmp.file("err");
    // Returns a wait status, not the exit code: on Linux an exit with 2 arrives here as 512.
    int raw = std::system(command.c_str());
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        // A file that is missing or empty puts nothing into the stream, so both read as an empty
        // string.
        ss << in.rdbuf();
        return ss.str();
    };
    *err = slurp(tmp.file("err"));
    // stdout is captured on each run, which keeps it out of the test's own output, but is handed
    // back on request only.
    if (out) *out = slurp(tmp.file("out"));
    // WEXITSTATUS has a meaning only after a normal exit. The -1 for anything else, a failed
    // system call included, equals no status the tests expect.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Counts newlines, so "a\nb" gives 1. An expected count of 1 therefore also demands that the
// message ends its line.
int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

TEST(Binary, ExitStatusesAndMessages) {
    testing_support::TempDir save;
    std::string err, out;
    // 2 is the status of a command line that was refused; the failures further down, where the
    // options are well formed but the run cannot go on, give 1.
    EXPECT_EQ(runBinary("--frobnicate", &err), 2);
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find("--frobnicate"), std::string::npos);

    EXPECT_EQ(runBinary("--headless --frames 120 --quiet --save-dir " + save.path(), &err), 0) << err;

    EXPECT_EQ(runBinary("--help", &err, &out), 0);
    // Help belongs on stdout, so it is looked for in out and not in err.
    EXPECT_NE(out.find("--screenshot-every"), std::string::npos);

    std::ofstream(save.file("file")) << "x";
    EXPECT_EQ(runBinary("--headless --frames 1 --save-dir " + save.file("file"), &err), 1);
    EXPECT_EQ(lineCount(err), 1) << err;
    // The save folder is the one that worked above, which leaves the missing assets as the cause
    // of the failure.
    EXPECT_EQ(
        runBinary("--headless --frames 1 --assets " + save.file("missing") + " --save-dir " + save.path(),
                  &err),
        1);
    EXPECT_EQ(lineCount(err), 1) << err;

    // A mistyped save folder is neither created nor said to be reset.
    EXPECT_EQ(runBinary("--reset-save --yes --save-dir " + save.file("typo"), &err, &out), 1);
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find("no save"), std::string::npos) << err;
    // out still held the help text until this run replaced it, so an empty string shows that this
    // run printed nothing.
    EXPECT_EQ(out, "");
    EXPECT_FALSE(std::filesystem::exists(save.file("typo")));
}

} // namespace

namespace {

// Without any GL (EGL finds no driver) a headless GL run says so once and draws with the
// software rasteriser: the picture is still written and the run succeeds.
TEST(Binary, HeadlessGlWithoutGlFallsBackWithOneLine) {
    testing_support::TempDir save;
    std::string err;
    // Set in the test's own process because std::system hands its environment on to the shell and
    // the game.
    setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json", 1);
    const int status = runBinary("--headless --renderer gl --frames 30 --screenshot " +
                                     save.file("shot.png") + " --save-dir " + save.path(),
                                 &err);
    // Cleared before the first check, so the tests that follow find their usual driver whatever
    // the outcome here.
    unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    EXPECT_EQ(status, 0) << err;
    // The run is not --quiet, so the notice of the fallback has to be the one line on stderr.
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find("software rasteriser"), std::string::npos) << err;
    // Shows that the file exists and can be opened, not what the picture holds.
    EXPECT_TRUE(std::ifstream(save.file("shot.png")).good());
}

} // namespace

namespace {

// Whether this was built with the address checker: GCC says so with a macro, clang through
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This condition needs an #if of its own: where __has_feature is not defined, the name with its
// parentheses would not parse, even behind a defined() that is false.
constexpr bool kAddressChecked = true;
#else
constexpr bool kAddressChecked = false;
#endif
#else
// Reached by compilers that define neither macro.
constexpr bool kAddressChecked = false;
#endif

// Headless GL frames are never presented: unless each frame is flushed, the driver keeps queueing
// every frame's commands and streamed vertices (three stages: 1.2 GB at the peak instead of 0.3).
TEST(Binary, HeadlessGlFramesDoNotPileUp) {
#ifdef SWINGSHOT_EMULATOR
    // Skipping returns from the test, so nothing below is run under the emulator.
    GTEST_SKIP() << "the emulator's memory is not the game's";
#endif
    testing_support::TempDir save;
    std::string err;
    // The peak is worth reading only for a run that succeeded, hence the assertion.
    ASSERT_EQ(
        runBinary("--headless --renderer gl --autoplay --stages 3 --seed 7 --quiet --save-dir " + save.path(),
                  &err),
        0)
        << err;
    // RUSAGE_CHILDREN covers processes that have ended and been waited for, which std::system has
    // done by now. ru_maxrss is the largest single process among them, not a sum, so earlier runs
    // from this same test process count too.
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    // Under the address checker the run above must still end cleanly, but its peak is as much the
    // checker's shadow memory and quarantine as the game's.
    if (kAddressChecked)
        GTEST_SKIP() << "peak resident " << usage.ru_maxrss / 1024
                     << " MB under the address checker, whose memory is not the game's";
    // Linux gives the peak in kilobytes, so 307200 becomes 300 MB and passes. The bound lies
    // between the two peaks named above, about twice the good one and half the bad one.
    EXPECT_LT(usage.ru_maxrss / 1024, 600) << "peak resident MB of the run";
}

} // namespace
