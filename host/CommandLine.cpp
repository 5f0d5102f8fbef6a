/*
 * Turns the process arguments into Options, driven by one table that holds each option's name,
 * help text and value check. The words are first held to this program's own rules, then CLI11
 * takes them: flags set their field during the parse, while values are only collected. The
 * collected values then go through the table's checks, and last the finished Options are judged as
 * a whole for combinations that make no sense. The help text is built from the same table, so a
 * new row is enough to have an option both parsed and listed.
 */
#include "host/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <CLI/CLI.hpp>

namespace host {

namespace {

// Both limits are included, and out is written only on success. "+7" gives 7, while "-", "1.5" and
// " 7" are refused by the sign and digit checks before any conversion.
bool parseInteger(const std::string& text, long long min, long long max, long long* out) {
    if (text.empty()) return false;
    // Digits only (with an optional sign): strtoll alone accepts spaces and trailing junk.
    std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (start == text.size()) return false;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    // strtoll tells overflow only through errno and never clears it, so an ERANGE left by an
    // earlier call would refuse a good number. A text of twenty nines comes back clamped to the
    // largest long long, with ERANGE set.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0' || value < min || value > max) return false;
    *out = value;
    return true;
}

// The character filter keeps out forms that strtod would accept by itself: leading spaces,
// hexadecimal such as "0x10", "inf" and "nan". It does not check the grammar: "1e" and "1-2" pass
// it, but strtod stops early in both, so the test of end refuses them. "1e3" gives 1000.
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

// Splits at the first x, so "414x736" gives 414 and 736, while "4x5x6" leaves "5x6" for the
// height, which is refused as not a number. Width and height are written only when both halves
// pass, so a bad size never changes just one of them.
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

// An empty value is stored too, but the false answer makes parseCommandLine drop the whole parsed
// set.
bool setText(std::string& field, const std::string& value) {
    field = value;
    return !value.empty();
}

// The cast to int loses nothing only while min and max fit in an int, which a new row must
// respect; the largest limit used in the table is 1000000000.
bool setWholeNumber(int& field, const std::string& value, long long min, long long max) {
    long long n = 0;
    if (!parseInteger(value, min, max, &n)) return false;
    field = static_cast<int>(n);
    return true;
}

// The match is exact and case-sensitive: "fill" is taken for --ads, "Fill" is not.
bool setOneOf(std::string& field, const std::string& value, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (value == name) return setText(field, value);
    return false;
}

// One row of the table. A null value marks a flag, and a flag's expected is null as well. A row
// that takes a value must have an expected text, because the error messages append it without a
// check.
struct OptionSpec {
    const char* name;
    const char* value; // null for a flag
    const char* help;
    // Stores the value; answers false when it is malformed (the message says what is expected).
    std::function<bool(Options&, const std::string&)> apply;
    const char* expected;
};

// Built on the first call and never changed afterwards, so pointers to its rows stay valid for the
// rest of the run; findSpec, Given and the parser's callbacks rely on that. The order of the rows
// is also the order of the help list.
const std::vector<OptionSpec>& specs() {
    static const std::vector<OptionSpec> all = {
        {"--headless", nullptr, "run without a window, drawing off screen",
         [](Options& o, const std::string&) { return o.surface.headless = true; }, nullptr},
        {"--size", "WxH", "window or off-screen size in pixels (default 414x736)",
         [](Options& o, const std::string& v) {
             // The assignment is meant: sizeGiven becomes true only when the size parsed. A replay
             // reads it to choose between this size and the recorded one.
             return o.surface.sizeGiven = parseSize(v, &o.surface.width, &o.surface.height);
         },
         "WIDTHxHEIGHT, each 1 to 8192"},
        {"--frames", "N", "run N frames, then exit",
         [](Options& o, const std::string& v) { return parseInteger(v, 0, 1000000000000LL, &o.frames); },
         "a whole number of frames, 0 or more"},
        {"--autoplay", nullptr, "let the built-in player play, through touches only",
         [](Options& o, const std::string&) { return o.autoplay.on = true; }, nullptr},
        {"--shop", "STYLE", "how the built-in player shops: saver (default) or plain",
         [](Options& o, const std::string& v) { return shopStyleNamed(v, &o.autoplay.shop); },
         "saver or plain"},
        {"--stages", "N", "stop after N stage results",
         [](Options& o, const std::string& v) { return setWholeNumber(o.autoplay.stages, v, 1, 1000000); },
         "a whole number, 1 or more"},
        {"--seed", "N", "seed the random source, for a reproducible run",
         [](Options& o, const std::string& v) {
             // Read into a long long first, because the upper limit, 4294967295, is the largest
             // 32-bit unsigned value and does not fit in an int. seedGiven tells a seed of 0 from
             // no seed at all.
             long long n = 0;
             if (!parseInteger(v, 0, 4294967295LL, &n)) return false;
             o.seed = static_cast<std::uint32_t>(n);
             return o.seedGiven = true;
         },
         "a whole number from 0 to 4294967295"},
        {"--save-dir", "DIR", "keep the save in DIR instead of the default data directory",
         [](Options& o, const std::string& v) { return setText(o.save.dir, v); }, "a directory"},
        {"--assets", "DIR", "load assets from DIR first",
         [](Options& o, const std::string& v) { return setText(o.assetsDir, v); }, "a directory"},
        {"--asset-set", "SET",
         "draw the full or the half asset set (default: the one the surface's size takes)",
         [](Options& o, const std::string& v) {
             engine::AssetSet set = engine::AssetSet::Full;
             if (!engine::parseAssetSet(v, &set)) return false;
             o.assetSet = set;
             return true;
         },
         "full or half"},
        {"--clock-offset", "SECONDS", "shift the game's clock by SECONDS (may be negative)",
         [](Options& o, const std::string& v) { return parseNumber(v, -1e10, 1e10, &o.clockOffset); },
         "a number of seconds"},
        {"--ads", "MODE", "simulated advertisements: fill, none or fail (default fill)",
         [](Options& o, const std::string& v) {
             return setOneOf(o.services.ads, v, {"fill", "none", "fail"});
         },
         "fill, none or fail"},
        {"--ad-seconds", "S", "how long a simulated advertisement lasts (default 1.5)",
         [](Options& o, const std::string& v) {
             // adSecondsGiven records that the option was used, so that --replay can refuse it
             // even when the value equals the default.
             return o.services.adSecondsGiven = parseNumber(v, 0.0, 3600.0, &o.services.adSeconds);
         },
         "a number of seconds from 0 to 3600"},
        {"--screenshot", "FILE", "write the last frame to FILE as PNG",
         [](Options& o, const std::string& v) { return setText(o.surface.pictures.screenshot, v); },
         "a file name"},
        {"--screenshot-every", "N", "write every Nth frame into the --out directory",
         [](Options& o, const std::string& v) {
             return setWholeNumber(o.surface.pictures.every, v, 1, 1000000000);
         },
         "a whole number, 1 or more"},
        {"--out", "DIR", "directory for numbered screenshots",
         [](Options& o, const std::string& v) { return setText(o.surface.pictures.outDir, v); },
         "a directory"},
        {"--renderer", "NAME", "draw with gl, sdl (a window only) or software (headless only)",
         [](Options& o, const std::string& v) {
             // Only the name is checked here. Whether the renderer suits a window or a headless
             // run is left to checkCombination, since --headless may come later on the line.
             return setOneOf(o.surface.renderer, v, {"gl", "sdl", "software"});
         },
         "gl, sdl or software"},
        {"--frame-log", "FILE", "write one line per frame to FILE: number, work and whole time in ms, screen",
         [](Options& o, const std::string& v) { return setText(o.frameLog, v); }, "a file name"},
        {"--paced", nullptr, "run headless frames at the frame rate, as a window does (for the frame log)",
         [](Options& o, const std::string&) { return o.paced = true; }, nullptr},
        {"--record", "FILE", "record the session into FILE (a window also records on F12)",
         [](Options& o, const std::string& v) { return setText(o.record, v); }, "a file name"},
        {"--replay", "FILE", "replay a recording headless, from its save (in a temporary --save-dir)",
         [](Options& o, const std::string& v) { return setText(o.replay, v); }, "a file name"},
        {"--analytics", "FILE", "append analytics events to FILE, one JSON line each",
         [](Options& o, const std::string& v) { return setText(o.services.analytics, v); }, "a file name"},
        {"--print-save", nullptr, "print the save documents as JSON and exit",
         [](Options& o, const std::string&) { return o.save.print = true; }, nullptr},
        {"--reset-save", nullptr, "erase the player's progress (asks for --yes) and exit",
         [](Options& o, const std::string&) { return o.save.reset = true; }, nullptr},
        {"--yes", nullptr, "confirm --reset-save",
         [](Options& o, const std::string&) { return o.save.yes = true; }, nullptr},
        {"--quiet", nullptr, "no progress lines and no engine warnings",
         [](Options& o, const std::string&) { return o.quiet = true; }, nullptr},
        {"--verbose", nullptr, "also print the engine's debug lines",
         [](Options& o, const std::string&) { return o.verbose = true; }, nullptr},
        {"--help", nullptr, "show this help and exit (also -h)",
         [](Options& o, const std::string&) { return o.help = true; }, nullptr},
    };
    return all;
}

// Needs the full name: "--head" is not taken as short for "--headless". Answers null for an
// unknown name.
const OptionSpec* findSpec(const std::string& name) {
    for (const OptionSpec& spec : specs()) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

// Keeps an echoed value on one line, whatever it contains.
std::string printable(const std::string& text) {
    std::string out;
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would count as
    // negative and turn into '?'.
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

// With a start position of 0, rfind looks only at the beginning of the word. A single dash does
// not count, so "-5" can be the value of --clock-offset, while "--5" cannot.
bool isOptionWord(const std::string& word) {
    return word.rfind("--", 0) == 0;
}

// A value the parser received for an option, in the table's order.
struct Given {
    const OptionSpec* spec;
    std::string value;
};

// The table as the parser's options: flags set their field at once, values are kept for the table's
// own checks (given may be null for the help text). The help text is laid out as the table's lines.
std::unique_ptr<CLI::App> parserFor(Options* parsed, std::vector<Given>* given, const std::string& program) {
    auto app = std::make_unique<CLI::App>("", program);
    // Called without arguments, this removes CLI11's built-in help flag, leaving the name --help
    // free for the table's own row.
    app->set_help_flag();
    // Applies only to options added afterwards, so it has to come before the loop.
    app->option_defaults()->group("options");
    auto layout = std::make_shared<CLI::Formatter>();
    layout->column_width(28);
    layout->label("Usage", "usage");
    layout->label("OPTIONS", "options");
    app->formatter(layout);
    for (const OptionSpec& spec : specs()) {
        // The callbacks run during parse, after this function has returned, so they capture the
        // row's pointer by value. The parsed and given they point to must outlive the returned
        // parser.
        const OptionSpec* s = &spec;
        if (!spec.value) {
            app->add_flag_callback(
                spec.name, [parsed, s] { s->apply(*parsed, std::string()); }, spec.help);
            continue;
        }
        // Repeating an option is allowed and its last value wins: "--seed 1 --seed 2" ends with
        // seed 2.
        app->add_option(spec.name, spec.help)
            ->type_name(spec.value)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->each([given, s](const std::string& value) {
                if (given) given->push_back({s, value});
            });
    }
    return app;
}

// Our own rules for the words: every word is an option of the table; a flag takes no value; a value
// follows its option or its '=' and never starts with "--". The first word that breaks one is named.
// Answers the words for the parser, each value a word of its own (an empty one stays a value).
bool splitWords(const std::vector<std::string>& args, std::vector<std::string>* words, ParseResult* refused) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!isOptionWord(arg)) {
            *refused = fail("unexpected argument '" + printable(arg) + "'");
            return false;
        }
        // Only the first '=' separates, so "--out=a=b" names --out with the value "a=b". Without
        // one, eq is npos and substr takes the whole word as the name.
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const OptionSpec* spec = findSpec(name);
        if (!spec) {
            *refused = fail("unknown option '" + printable(name) + "'");
            return false;
        }
        words->push_back(name);
        if (!spec->value) {
            // Even an empty value is refused for a flag: "--quiet=" fails like "--quiet=1".
            if (eq != std::string::npos) {
                *refused = fail(name + " takes no value");
                return false;
            }
            continue;
        }
        // The next option is never taken for a missing value (nor is the end of the line).
        const bool inlineValue = eq != std::string::npos;
        // At the end of the line "--" stands in for the missing word; it counts as an option word,
        // so the check below refuses it just as it refuses "--frames --quiet". "--out=" gives an
        // empty value, which passes here and is left to the table's checks.
        const std::string value = inlineValue ? arg.substr(eq + 1) : i + 1 < args.size() ? args[i + 1] : "--";
        if (isOptionWord(value)) {
            *refused = fail(name + " needs a value: " + spec->expected);
            return false;
        }
        // Steps over the word just used as a value; otherwise the next round would refuse it as an
        // unexpected argument.
        if (!inlineValue) ++i;
        words->push_back(value);
    }
    return true;
}

// What no single option can say: combinations, and the qualifiers without what they qualify.
ParseResult checkCombination(Options& parsed) {
    // Runs once all options are stored, so their order on the line does not matter. When several
    // rules are broken, the first one in the order below is reported.
    const PictureOptions& pictures = parsed.surface.pictures;
    // The table accepts only 1 or more for --screenshot-every, so 0 here means it was not given.
    if (pictures.every > 0 && pictures.outDir.empty()) return fail("--screenshot-every needs --out DIR");
    if (!pictures.outDir.empty() && pictures.every == 0)
        return fail("--out DIR is only for --screenshot-every N");
    if (parsed.save.yes && !parsed.save.reset) return fail("--yes only confirms --reset-save");
    if (parsed.save.print && parsed.save.reset)
        return fail("--print-save and --reset-save cannot be combined");
    if (parsed.quiet && parsed.verbose) return fail("--quiet and --verbose cannot be combined");
    if (!parsed.record.empty() && !parsed.replay.empty())
        return fail("--record and --replay cannot be combined");
    if (!parsed.record.empty() && (parsed.save.print || parsed.save.reset))
        return fail("--record needs a run, not --print-save or --reset-save");
    if (!parsed.replay.empty()) {
        // Options whose values the recording supplies, or that a replay has no use for.
        // --clock-offset and --ads are noticed by their value, so giving their default (0 or fill)
        // is not refused; stages is negative until --stages sets it.
        const struct {
            bool given;
            const char* option;
        } fromRecording[] = {{parsed.seedGiven, "--seed"},
                             {parsed.clockOffset != 0.0, "--clock-offset"},
                             {parsed.services.ads != "fill", "--ads"},
                             {parsed.services.adSecondsGiven, "--ad-seconds"},
                             {parsed.autoplay.on, "--autoplay"},
                             {parsed.autoplay.stages >= 0, "--stages"},
                             {parsed.save.reset, "--reset-save"}};
        for (const auto& f : fromRecording)
            if (f.given)
                return fail(std::string(f.option) +
                            " cannot be combined with --replay, which plays the recording");
        // Must come before the renderer checks below: it lets "--replay FILE --renderer software"
        // pass without --headless, and makes sdl refused for a replay.
        parsed.surface.headless = true;
    }
    if (parsed.surface.headless && parsed.surface.renderer == "sdl")
        return fail("--renderer sdl needs a window (drop --headless)");
    if (!parsed.surface.headless && parsed.surface.renderer == "software")
        return fail("--renderer software draws headless only (add --headless)");
    return ParseResult();
}

} // namespace

// The caller's options are replaced as a whole on Ok and on Help, and left untouched on Error.
ParseResult parseCommandLine(int argc, const char* const* argv, Options& options) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        // The rewrite happens wherever "-h" stands, even after an option that needs a value:
        // "--out -h" becomes "--out --help" and is refused for its missing value.
        args.push_back(arg == "-h" ? "--help" : arg);
    }
    std::vector<std::string> words;
    ParseResult refused;
    if (!splitWords(args, &words, &refused)) return refused;

    // Starts from the defaults, not from what the caller's options held. Declared before the
    // parser, as is given, because the parser's callbacks write to both.
    Options parsed;
    std::vector<Given> given;
    std::unique_ptr<CLI::App> app = parserFor(&parsed, &given, argc > 0 && argv[0] ? argv[0] : "swingshot");
    try {
        // The parser takes the words last first.
        std::vector<std::string> reversed(words.rbegin(), words.rend());
        app->parse(reversed);
    } catch (const CLI::ParseError& e) {
        // The parser's message may quote words from the command line, so it is cut and filtered
        // like any other echoed text.
        return fail(printable(e.what()));
    }
    // The values come in the table's order, so with two bad ones the earlier row is named: "--seed
    // x --frames y" complains about --frames.
    for (const Given& g : given) {
        if (!g.spec->apply(parsed, g.value))
            return fail("bad value '" + printable(g.value) + "' for " + g.spec->name + ": expected " +
                        g.spec->expected);
    }
    // Help comes after the value checks but before the combination checks: "--help --frames x" is
    // an error, while "--help --quiet --verbose" shows the help.
    if (parsed.help) {
        options = parsed;
        ParseResult result;
        result.status = ParseStatus::Help;
        return result;
    }
    ParseResult combined = checkCombination(parsed);
    if (combined.status != ParseStatus::Ok) return combined;
    options = parsed;
    return ParseResult();
}

std::string helpText(const std::string& program) {
    Options unused;
    // Nothing is parsed here, so no callback runs: the null given is never used and the Options
    // stay at their defaults.
    std::string text = parserFor(&unused, nullptr, program)->help();
    // The parser closes its list with an empty line; ours ends with the last option.
    while (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n')
        text.pop_back();
    return text;
}

} // namespace host
