#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/AssetSet.h"

#include "host/autoplay/AutoplayOptions.h"
#include "host/render/SurfaceOptions.h"
#include "host/services/ServiceChoice.h"

namespace host {

// The save tools of the command line.
struct SaveOptions {
    std::string dir; // --save-dir; empty: the default writable directory
    bool print = false;
    bool reset = false;
    bool yes = false; // confirms reset
};

// What the command line asks for, in the pieces the parts of the host take. Defaults are those of a
// plain start in a window.
struct Options {
    SurfaceOptions surface;   // --headless --size --renderer --screenshot --screenshot-every --out
    ServiceChoice services;   // --ads --ad-seconds --analytics
    AutoplayOptions autoplay; // --autoplay --stages --shop
    SaveOptions save;         // --save-dir --print-save --reset-save --yes
    long long frames = -1;    // -1: until the window closes (or the run ends)
    bool seedGiven = false;
    std::uint32_t seed = 0;
    std::string assetsDir;
    std::optional<engine::AssetSet> assetSet; // --asset-set; none: by the surface's size
    double clockOffset = 0.0;                 // seconds added to the system time
    std::string frameLog;                     // one line per frame; empty: none
    bool paced = false;                       // headless frames at the frame rate, as a window's
    std::string record;                       // write the session to this file; empty: none
    std::string replay;                       // replay this recording headless; empty: none
    bool quiet = false;
    bool verbose = false;
    bool help = false;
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
// (--frames=10); a value never starts with "--"; a repeated option takes its last value. -h is
// --help. Unknown options, missing or malformed values, stray arguments and options that only
// qualify an absent one (--yes without --reset-save, --out without --screenshot-every) are errors;
// so are options a replay takes from its recording (--seed, --clock-offset, --ads, --ad-seconds,
// --autoplay, --stages). --replay implies --headless. Nothing is acted upon here; a refused command
// line leaves options as they were.
ParseResult parseCommandLine(int argc, const char* const* argv, Options& options);

// Every option with one line each.
std::string helpText(const std::string& program);

} // namespace host
