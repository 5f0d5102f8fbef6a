#pragma once

#include <cstdint>
#include <string>

#include "host/autoplay/ShopPolicy.h"

namespace host {

// The largest window or off-screen side, in pixels.
constexpr int kMaxSurfaceSide = 8192;

// What the command line asks for. Defaults are those of a plain start in a window.
struct Options {
    bool headless = false;
    int width = 414; // window or off-screen surface, pixels
    int height = 736;
    bool sizeGiven = false;
    long long frames = -1; // -1: until the window closes (or the run ends)
    bool autoplay = false;
    ShopStyle shopStyle = ShopStyle::Saver; // how the built-in player shops
    int stages = -1;                        // -1: no limit
    bool seedGiven = false;
    std::uint32_t seed = 0;
    std::string saveDir; // empty: the default writable directory
    std::string assetsDir;
    double clockOffset = 0.0; // seconds added to the system time
    std::string ads = "fill"; // fill, none or fail
    double adSeconds = 1.5;
    bool adSecondsGiven = false;
    std::string screenshot;
    int screenshotEvery = 0; // 0: off
    std::string outDir;
    std::string analytics;
    bool printSave = false;
    bool resetSave = false;
    bool yes = false;
    bool quiet = false;
    bool verbose = false;
    bool help = false;
    // gl, sdl or software; empty: GL in a window (SDL's renderer without GL), software headless.
    std::string renderer;
    std::string frameLog; // one line per frame; empty: none
    bool paced = false;   // headless frames at the frame rate, as a window's
    std::string record;   // write the session to this file; empty: none
    std::string replay;   // replay this recording headless; empty: none
    // Not an option: a headless picture is drawn as a window's is, shaken on a vibration and, with
    // GL, opaque (a replay of a recording made in a window shows what the window showed).
    bool asWindow = false;
};

enum class ParseStatus {
    Ok,
    Help,  // --help: print helpText and end with status 0
    Error, // one line in the error text; end with status 2
};

struct ParseResult {
    ParseStatus status = ParseStatus::Ok;
    std::string error; // one line, no newline, when status is Error
};

// Parses argv[1..argc-1]. Values follow their option as the next argument or after '='
// (--frames=10); a value never starts with "--". -h is --help. Unknown options, missing or
// malformed values, stray arguments and options that only qualify an absent one (--yes without
// --reset-save, --out without --screenshot-every) are errors; so are options a replay takes from
// its recording (--seed, --clock-offset, --ads, --ad-seconds, --autoplay, --stages). --replay
// implies --headless. Nothing is acted upon here.
ParseResult parseCommandLine(int argc, const char* const* argv, Options& options);

// Every option with one line each.
std::string helpText(const std::string& program);

} // namespace host
