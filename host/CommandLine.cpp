#include "host/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace host {

namespace {

bool parseInteger(const std::string& text, long long min, long long max, long long* out) {
    if (text.empty()) return false;
    // Digits only (with an optional sign): strtoll alone accepts spaces and trailing junk.
    std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (start == text.size()) return false;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0' || value < min || value > max) return false;
    *out = value;
    return true;
}

bool parseNumber(const std::string& text, double min, double max, double* out) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (errno == ERANGE || *end != '\0' || !std::isfinite(value) || value < min || value > max) return false;
    *out = value;
    return true;
}

bool parseSize(const std::string& text, int* width, int* height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    if (!parseInteger(text.substr(0, x), 1, kMaxSurfaceSide, &w) ||
        !parseInteger(text.substr(x + 1), 1, kMaxSurfaceSide, &h)) {
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

struct OptionSpec {
    const char* name;
    const char* value; // null for a flag
    const char* help;
    // Stores the value; answers false when it is malformed (the message says what is expected).
    std::function<bool(Options&, const std::string&)> apply;
    const char* expected;
};

const std::vector<OptionSpec>& specs() {
    static const std::vector<OptionSpec> all = {
        {"--headless", nullptr, "run without a window, drawing off screen",
         [](Options& o, const std::string&) { return o.headless = true; }, nullptr},
        {"--size", "WxH", "window or off-screen size in pixels (default 414x736)",
         [](Options& o, const std::string& v) { return o.sizeGiven = parseSize(v, &o.width, &o.height); },
         "WIDTHxHEIGHT, each 1 to 8192"},
        {"--frames", "N", "run N frames, then exit",
         [](Options& o, const std::string& v) { return parseInteger(v, 0, 1000000000000LL, &o.frames); },
         "a whole number of frames, 0 or more"},
        {"--autoplay", nullptr, "let the built-in player play, through touches only",
         [](Options& o, const std::string&) { return o.autoplay = true; }, nullptr},
        {"--shop", "STYLE", "how the built-in player shops: saver (default) or plain",
         [](Options& o, const std::string& v) { return shopStyleNamed(v, &o.shopStyle); }, "saver or plain"},
        {"--stages", "N", "stop after N stage results",
         [](Options& o, const std::string& v) {
             long long n = 0;
             if (!parseInteger(v, 1, 1000000, &n)) return false;
             o.stages = static_cast<int>(n);
             return true;
         },
         "a whole number, 1 or more"},
        {"--seed", "N", "seed the random source, for a reproducible run",
         [](Options& o, const std::string& v) {
             long long n = 0;
             if (!parseInteger(v, 0, 4294967295LL, &n)) return false;
             o.seed = static_cast<std::uint32_t>(n);
             return o.seedGiven = true;
         },
         "a whole number from 0 to 4294967295"},
        {"--save-dir", "DIR", "keep the save in DIR instead of the default data directory",
         [](Options& o, const std::string& v) { return !(o.saveDir = v).empty(); }, "a directory"},
        {"--assets", "DIR", "load assets from DIR first",
         [](Options& o, const std::string& v) { return !(o.assetsDir = v).empty(); }, "a directory"},
        {"--clock-offset", "SECONDS", "shift the game's clock by SECONDS (may be negative)",
         [](Options& o, const std::string& v) { return parseNumber(v, -1e10, 1e10, &o.clockOffset); },
         "a number of seconds"},
        {"--ads", "MODE", "simulated advertisements: fill, none or fail (default fill)",
         [](Options& o, const std::string& v) {
             if (v != "fill" && v != "none" && v != "fail") return false;
             o.ads = v;
             return true;
         },
         "fill, none or fail"},
        {"--ad-seconds", "S", "how long a simulated advertisement lasts (default 1.5)",
         [](Options& o, const std::string& v) {
             return o.adSecondsGiven = parseNumber(v, 0.0, 3600.0, &o.adSeconds);
         },
         "a number of seconds from 0 to 3600"},
        {"--screenshot", "FILE", "write the last frame to FILE as PNG",
         [](Options& o, const std::string& v) { return !(o.screenshot = v).empty(); }, "a file name"},
        {"--screenshot-every", "N", "write every Nth frame into the --out directory",
         [](Options& o, const std::string& v) {
             long long n = 0;
             if (!parseInteger(v, 1, 1000000000, &n)) return false;
             o.screenshotEvery = static_cast<int>(n);
             return true;
         },
         "a whole number, 1 or more"},
        {"--out", "DIR", "directory for numbered screenshots",
         [](Options& o, const std::string& v) { return !(o.outDir = v).empty(); }, "a directory"},
        {"--renderer", "NAME", "draw with gl, sdl (a window only) or software (headless only)",
         [](Options& o, const std::string& v) {
             if (v != "gl" && v != "sdl" && v != "software") return false;
             o.renderer = v;
             return true;
         },
         "gl, sdl or software"},
        {"--frame-log", "FILE", "write one line per frame to FILE: number, work and whole time in ms, screen",
         [](Options& o, const std::string& v) { return !(o.frameLog = v).empty(); }, "a file name"},
        {"--paced", nullptr, "run headless frames at the frame rate, as a window does (for the frame log)",
         [](Options& o, const std::string&) { return o.paced = true; }, nullptr},
        {"--record", "FILE", "record the session into FILE (a window also records on F12)",
         [](Options& o, const std::string& v) { return !(o.record = v).empty(); }, "a file name"},
        {"--replay", "FILE", "replay a recording headless, from its save (in a temporary --save-dir)",
         [](Options& o, const std::string& v) { return !(o.replay = v).empty(); }, "a file name"},
        {"--analytics", "FILE", "append analytics events to FILE, one JSON line each",
         [](Options& o, const std::string& v) { return !(o.analytics = v).empty(); }, "a file name"},
        {"--print-save", nullptr, "print the save documents as JSON and exit",
         [](Options& o, const std::string&) { return o.printSave = true; }, nullptr},
        {"--reset-save", nullptr, "erase the player's progress (asks for --yes) and exit",
         [](Options& o, const std::string&) { return o.resetSave = true; }, nullptr},
        {"--yes", nullptr, "confirm --reset-save",
         [](Options& o, const std::string&) { return o.yes = true; }, nullptr},
        {"--quiet", nullptr, "no progress lines and no engine warnings",
         [](Options& o, const std::string&) { return o.quiet = true; }, nullptr},
        {"--verbose", nullptr, "also print the engine's debug lines",
         [](Options& o, const std::string&) { return o.verbose = true; }, nullptr},
        {"--help", nullptr, "show this help and exit (also -h)",
         [](Options& o, const std::string&) { return o.help = true; }, nullptr},
    };
    return all;
}

const OptionSpec* findSpec(const std::string& name) {
    for (const OptionSpec& spec : specs()) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

// Keeps an echoed value on one line, whatever it contains.
std::string printable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 80))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > 80) out += "...";
    return out;
}

ParseResult fail(const std::string& message) {
    ParseResult result;
    result.status = ParseStatus::Error;
    result.error = message + " (see --help)";
    return result;
}

} // namespace

ParseResult parseCommandLine(int argc, const char* const* argv, Options& options) {
    Options parsed;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg == "-h") arg = "--help";
        std::string name = arg, value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
        } else {
            return fail("unexpected argument '" + printable(arg) + "'");
        }
        const OptionSpec* spec = findSpec(name);
        if (!spec) return fail("unknown option '" + printable(name) + "'");
        if (!spec->value) {
            if (inlineValue) return fail(name + " takes no value");
            spec->apply(parsed, std::string());
            continue;
        }
        if (!inlineValue) {
            // The next option is never taken for a missing value.
            const bool next = i + 1 < argc && argv[i + 1] && std::string(argv[i + 1]).rfind("--", 0) != 0;
            if (!next) return fail(name + " needs a value: " + spec->expected);
            value = argv[++i];
        } else if (value.rfind("--", 0) == 0) {
            return fail(name + " needs a value: " + spec->expected);
        }
        if (!spec->apply(parsed, value)) {
            return fail("bad value '" + printable(value) + "' for " + name + ": expected " + spec->expected);
        }
    }
    if (parsed.help) {
        options = parsed;
        ParseResult result;
        result.status = ParseStatus::Help;
        return result;
    }
    if (parsed.screenshotEvery > 0 && parsed.outDir.empty())
        return fail("--screenshot-every needs --out DIR");
    if (!parsed.outDir.empty() && parsed.screenshotEvery == 0)
        return fail("--out DIR is only for --screenshot-every N");
    if (parsed.yes && !parsed.resetSave) return fail("--yes only confirms --reset-save");
    if (parsed.printSave && parsed.resetSave) return fail("--print-save and --reset-save cannot be combined");
    if (!parsed.record.empty() && !parsed.replay.empty())
        return fail("--record and --replay cannot be combined");
    if (!parsed.record.empty() && (parsed.printSave || parsed.resetSave))
        return fail("--record needs a run, not --print-save or --reset-save");
    if (!parsed.replay.empty()) {
        const struct {
            bool given;
            const char* option;
        } fromRecording[] = {{parsed.seedGiven, "--seed"},      {parsed.clockOffset != 0.0, "--clock-offset"},
                             {parsed.ads != "fill", "--ads"},   {parsed.adSecondsGiven, "--ad-seconds"},
                             {parsed.autoplay, "--autoplay"},   {parsed.stages >= 0, "--stages"},
                             {parsed.resetSave, "--reset-save"}};
        for (const auto& f : fromRecording)
            if (f.given)
                return fail(std::string(f.option) +
                            " cannot be combined with --replay, which plays the recording");
        parsed.headless = true;
    }
    if (parsed.headless && parsed.renderer == "sdl")
        return fail("--renderer sdl needs a window (drop --headless)");
    if (!parsed.headless && parsed.renderer == "software")
        return fail("--renderer software draws headless only (add --headless)");
    options = parsed;
    return ParseResult();
}

std::string helpText(const std::string& program) {
    std::string text = "usage: " + program + " [options]\n\noptions:\n";
    for (const OptionSpec& spec : specs()) {
        std::string left = std::string("  ") + spec.name + (spec.value ? std::string(" ") + spec.value : "");
        if (left.size() < 28)
            left.append(28 - left.size(), ' ');
        else
            left += ' ';
        text += left + spec.help + "\n";
    }
    return text;
}

} // namespace host
