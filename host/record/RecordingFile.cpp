/*
 * Turns a recording into lines of text and reads such text back, refusing what does not fit.
 * headerText, eventLine and endLine return finished lines; put together in that order they form
 * the layout parse expects. Reading goes the other way: readFile loads the file, parse cuts it
 * into lines, and one Parser takes them in order, moving from the first line to the header, the
 * events and the end. Writer and reader share no table of event words, so a change to a line must
 * be made on both sides.
 */
#include "host/record/RecordingFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <json/json.h>
#include <type_traits>

#include "data/JsonRead.h"
#include "host/OutsideFiles.h"
#include "host/record/RecordingLineReader.h"

namespace host {
namespace recording {

namespace {

// Far beyond a long session (an hour of dragging is a few megabytes); a larger file is refused
// before it fills the memory.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;
constexpr float kMaxCoordinate = 1e6f;
constexpr std::size_t kMaxNameLength = 200;

const char* const kSaveKeys[] = {"is_new_user", "base_info", "heros_info", "weapons_info"};

// The words here must be those eventBody compares with. Cancelled leaves the switch for the return
// at the end.
const char* phaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Ended:
        return "ended";
    case TouchPhase::Cancelled:
        break;
    }
    return "cancelled";
}

const char* shortEscape(unsigned char c) {
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return nullptr;
    }
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

Json::StreamWriterBuilder oneLineWriter() {
    Json::StreamWriterBuilder builder;
    // Empty indentation makes JsonCpp write the document without line breaks, which a recording
    // read line by line needs.
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    return builder;
}

// A document goes as one line of JSON when reading it back and storing it as the game does gives
// the same text; anything else (damaged, hand-written) goes quoted, as it was.
std::string saveValue(const SaveEntry& entry) {
    // Written bare, since save() takes only the plain words true and false for this key.
    if (entry.key == "is_new_user" && (entry.text == "true" || entry.text == "false")) return entry.text;
    Json::Value document;
    if (jsonread::parse(entry.text, document, false) == jsonread::Parsed::Ok && document.isObject()) {
        const std::string line = Json::writeString(oneLineWriter(), document);
        Json::Value again;
        // The unquoted line is used only if reading it gives back entry.text exactly, since save()
        // stores an object as toStyledString. A hand-made {"a":1} is valid JSON but not styled
        // that way, so it is quoted and keeps its own spacing.
        if (line.find('\n') == std::string::npos &&
            jsonread::parse(line, again, false) == jsonread::Parsed::Ok &&
            again.toStyledString() == entry.text)
            return line;
    }
    return quote(entry.text);
}

// ---- reading

// A name from the file that ends up in messages and comparisons: short and printable.
bool checkName(LineReader& in, const std::string& name, const char* what) {
    if (name.empty() || name.size() > kMaxNameLength)
        return in.fail(std::string(what) + " is empty or too long");
    // Bytes from 0x80 up pass. Without the cast, where char is signed, they would be negative and
    // count as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f)
            return in.fail(std::string(what) + " has a space or a control character");
    return true;
}

// Reads one recording: call line() for each line in order, stop at the first false, then call
// finish(). It writes into *_out as it goes, so a failure leaves that half filled; parse gives it
// a local recording and drops it in that case.
class Parser {
public:
    explicit Parser(Recording* out) : _out(out) {}

    bool line(const std::string& text, std::size_t number) {
        LineReader in(text, number);
        // Blank and comment lines count as lines but are skipped anywhere, even before the first
        // word and after the end. atEnd() is asked first because find_first_not_of finds nothing
        // on a blank line, and its result would then be no valid index.
        if (in.atEnd() || text[text.find_first_not_of(" \t")] == '#') return true;
        if (_ended)
            return fail(in, "nothing may follow the end line (line " + std::to_string(_endLine) + ")");
        if (!_sawMagic) return magic(in);
        const char first = text[text.find_first_not_of(" \t")];
        const bool ok = (first >= '0' && first <= '9') ? event(in, number) : header(in);
        // header and event leave their reason in the reader; magic and fail copy it into _error
        // themselves.
        if (!ok) _error = in.error();
        return ok;
    }

    bool finish(std::size_t lines) {
        if (!_sawMagic) {
            _error = "line " + std::to_string(lines + 1) + ": the file is empty, not a recording";
            return false;
        }
        if (!_ended) {
            _error = "line " + std::to_string(lines + 1) +
                     ": the recording stops before its end line (cut short?)";
            return false;
        }
        return true;
    }

    const std::string& error() const { return _error; }

private:
    bool fail(LineReader& in, const std::string& why) {
        in.fail(why);
        _error = in.error();
        return false;
    }

    bool magic(LineReader& in) {
        std::string word;
        int format = 0;
        if (!in.word(&word, "the first word") || word != kMagic) {
            in.fail(std::string("not a recording: the first line must be '") + kMagic + " " +
                    std::to_string(kFormat) + "'");
            _error = in.error();
            return false;
        }
        if (!in.integer(&format, 1, 1000000, "the format number") || !in.expectEnd()) {
            _error = in.error();
            return false;
        }
        if (format < kOldestFormat || format > kFormat)
            return fail(in, "format " + std::to_string(format) + " is not one this build reads (" +
                                std::to_string(kOldestFormat) + " to " + std::to_string(kFormat) + ")");
        _sawMagic = true;
        return true;
    }

    // Lets a header line in if no event came before it and it is the first of its kind.
    // closeHeader later reads the flag set here to see which lines are missing.
    bool once(LineReader& in, bool* seen, const char* what) {
        if (_headerClosed)
            return in.fail(std::string("the '") + what + "' line belongs before the first event");
        if (*seen) return in.fail(std::string("a second '") + what + "' line");
        *seen = true;
        return true;
    }

    bool header(LineReader& in) {
        std::string word;
        if (!in.word(&word, "a header word")) return false;
        if (word == "version") {
            if (!once(in, &_sawVersion, "version")) return false;
            _out->version = in.rest();
            return checkName(in, _out->version, "the version");
        }
        if (word == "seed") {
            return once(in, &_sawSeed, "seed") &&
                   in.integer<std::uint32_t>(&_out->seed, 0, 4294967295u, "the seed") && in.expectEnd();
        }
        if (word == "clock") {
            return once(in, &_sawClock, "clock") && in.real(&_out->clockStart, 1e11, "the clock's start") &&
                   in.real(&_out->clockOffset, 1e10, "the clock offset") && in.expectEnd();
        }
        if (word == "picture") {
            std::string kind;
            if (!once(in, &_sawPicture, "picture") || !in.word(&kind, "window or offscreen")) return false;
            if (kind != "window" && kind != "offscreen")
                return in.fail("the picture is 'window' or 'offscreen', not '" + LineReader::printable(kind) +
                               "'");
            _out->window = kind == "window";
            return in.size(&_out->width, &_out->height) && in.expectEnd();
        }
        if (word == "save") return save(in);
        return in.fail("unknown header line '" + LineReader::printable(word) + "'");
    }

    // No once() here, as there may be one save line for each key; the loop over _out->save refuses
    // a second one for the same key. closeHeader does not ask for these lines, so a recording may
    // have none.
    bool save(LineReader& in) {
        if (_headerClosed) return in.fail("the 'save' lines belong before the first event");
        SaveEntry entry;
        if (!in.word(&entry.key, "the save entry's name")) return false;
        if (!isSaveKey(entry.key))
            return in.fail("unknown save entry '" + LineReader::printable(entry.key) +
                           "' (is_new_user, base_info, heros_info or weapons_info)");
        for (const SaveEntry& kept : _out->save)
            if (kept.key == entry.key) return in.fail("a second save line for " + entry.key);
        const std::string value = in.rest();
        if (value.empty()) return in.fail("the save line for " + entry.key + " has no value");
        if (entry.key == "is_new_user") {
            if (value != "true" && value != "false") return in.fail("is_new_user is true or false");
            entry.text = value;
        } else if (value[0] == '"') {
            // A reader of its own for the value. Its line number is unused: only why() is taken
            // from it, and in.fail reports that for the real line.
            LineReader quoted(value, 0);
            if (!quoted.quoted(&entry.text, "the stored text") || !quoted.expectEnd())
                return in.fail(quoted.why());
        } else {
            Json::Value document;
            std::string why;
            if (jsonread::parse(value, document, false, &why) != jsonread::Parsed::Ok)
                return in.fail(entry.key + " is not valid JSON (" + why + ")");
            if (!document.isObject()) return in.fail(entry.key + " must be a JSON object");
            // Stored as the game stores its documents.
            entry.text = document.toStyledString();
        }
        _out->save.push_back(std::move(entry));
        return true;
    }

    // Called for every event, but it does its check until the first one passes. From then on
    // once() and save() refuse header lines, so the seed or clock cannot change after an event.
    bool closeHeader(LineReader& in) {
        if (_headerClosed) return true;
        const struct {
            bool seen;
            const char* what;
        } required[] = {
            {_sawVersion, "version"}, {_sawSeed, "seed"}, {_sawClock, "clock"}, {_sawPicture, "picture"}};
        for (const auto& r : required)
            if (!r.seen)
                return in.fail(std::string("the header has no '") + r.what + "' line before the events");
        _headerClosed = true;
        return true;
    }

    bool event(LineReader& in, std::size_t number) {
        if (!closeHeader(in)) return false;
        Event e;
        e.line = number;
        std::string kind;
        if (!in.integer<std::uint64_t>(&e.frame, 0, kMaxFrames, "the frame") ||
            !in.word(&kind, "what happened"))
            return false;
        // Several events may share a frame: 5, 5, 7 is accepted, 7 then 5 is not. The end line
        // passes the same check, so it cannot lie before the last event.
        if (e.frame < _lastFrame)
            return in.fail("frame " + std::to_string(e.frame) + " comes after frame " +
                           std::to_string(_lastFrame) + ": events must be in frame order");
        // The end is kept as endFrame, not as an event. After it, line() lets only blank and
        // comment lines through.
        if (kind == "end") {
            if (!in.expectEnd()) return false;
            _out->endFrame = e.frame;
            _ended = true;
            _endLine = number;
            return true;
        }
        if (!eventBody(in, kind, &e)) return false;
        // Checked after the body, when the kind is known. The end line has returned by then, so "0
        // end" is accepted.
        if (e.frame == 0 && e.kind != EventKind::Ask && e.kind != EventKind::Reply)
            return in.fail("frame 0 is the start-up: only 'ask' and 'reply' belong there");
        _lastFrame = e.frame;
        _out->events.push_back(std::move(e));
        return true;
    }

    // Reads what follows the frame and the kind, in the form eventLine writes. Each branch checks
    // that nothing is left over, except state, where parseState goes through the remaining words
    // itself.
    bool eventBody(LineReader& in, const std::string& kind, Event* e) {
        if (kind == "touch") {
            e->kind = EventKind::Touch;
            std::string phase;
            if (!in.integer(&e->id, 0, 1000000, "the finger id") || !in.word(&phase, "the touch phase"))
                return false;
            if (phase == "began") {
                e->phase = TouchPhase::Began;
            } else if (phase == "moved") {
                e->phase = TouchPhase::Moved;
            } else if (phase == "ended") {
                e->phase = TouchPhase::Ended;
            } else if (phase == "cancelled") {
                e->phase = TouchPhase::Cancelled;
            } else {
                return in.fail("the touch phase is began, moved, ended or cancelled, not '" +
                               LineReader::printable(phase) + "'");
            }
            if (!in.real(&e->x, kMaxCoordinate, "x") || !in.real(&e->y, kMaxCoordinate, "y")) return false;
            // The screen is optional, and only a touch that begins may name one; after the other
            // phases an extra word is refused.
            if (e->phase == TouchPhase::Began && !in.atEnd())
                return in.word(&e->screen, "the screen") && checkName(in, e->screen, "the screen") &&
                       in.expectEnd();
            return in.expectEnd();
        }
        if (kind == "key") {
            e->kind = EventKind::Key;
            std::string key;
            if (!in.word(&key, "the key")) return false;
            if (key != "back" && key != "menu")
                return in.fail("the key is back or menu, not '" + LineReader::printable(key) + "'");
            e->key = key == "back" ? Key::Back : Key::Menu;
            return in.expectEnd();
        }
        if (kind == "background" || kind == "foreground") {
            e->kind = kind == "background" ? EventKind::Background : EventKind::Foreground;
            return in.expectEnd();
        }
        if (kind == "mark") {
            e->kind = EventKind::Mark;
            std::string state;
            if (!in.word(&state, "on or off")) return false;
            if (state != "on" && state != "off")
                return in.fail("the mark is on or off, not '" + LineReader::printable(state) + "'");
            e->on = state == "on";
            return in.expectEnd();
        }
        if (kind == "size") {
            e->kind = EventKind::Size;
            return in.size(&e->width, &e->height) && in.expectEnd();
        }
        if (kind == "host" || kind == "ask" || kind == "reply") {
            e->kind = kind == "host"  ? EventKind::HostEvent
                      : kind == "ask" ? EventKind::Ask
                                      : EventKind::Reply;
            return in.quoted(&e->name, kind == "host" ? "the event name" : "the command") &&
                   in.quoted(&e->text, kind == "reply" ? "the reply" : "the argument") && in.expectEnd();
        }
        if (kind == "state") {
            e->kind = EventKind::State;
            std::string why;
            return parseState(in.rest(), &e->state, &why) || in.fail(why);
        }
        if (kind == "ad-screen") {
            e->kind = EventKind::AdScreen;
            if (in.atEnd()) return in.fail("ad-screen needs the seconds shown or off");
            std::string word;
            // Looks ahead in a copy, so that for a number the real reader still stands before it
            // when integer() reads it. For "off" the word is read again from the real reader, so
            // that expectEnd sees what follows.
            LineReader copy = in;
            if (copy.word(&word, "the seconds") && word == "off") {
                in.word(&word, "the seconds");
                // Below the range integer() allows, so it cannot be mistaken for a number of
                // seconds; eventLine writes any negative value as off.
                e->seconds = -1;
                return in.expectEnd();
            }
            return in.integer(&e->seconds, 0, 1000000, "the seconds shown") && in.expectEnd();
        }
        return in.fail("unknown event '" + LineReader::printable(kind) + "'");
    }

    Recording* _out;
    std::string _error;
    bool _sawMagic = false, _sawVersion = false, _sawSeed = false, _sawClock = false, _sawPicture = false;
    bool _headerClosed = false, _ended = false;
    std::size_t _endLine = 0;
    std::uint64_t _lastFrame = 0;
};

} // namespace

// Lets RecordedState.cpp write its numbers with the same realText as events and the clock;
// readNumber is the way back.
std::string numberText(double value) {
    return realText(value);
}

bool readNumber(const std::string& text, double* out) {
    return parseReal(text, out);
}

bool isSaveKey(const std::string& key) {
    for (const char* known : kSaveKeys)
        if (key == known) return true;
    return false;
}

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (const char* escape = shortEscape(c)) {
            out += escape;
        } else if (c < 0x20 || c == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// The writer's counterpart to magic() and header(). The second line starts with '#', so the reader
// skips it. r.version goes in as it is and must have no spaces, or checkName refuses the recording
// later.
std::string headerText(const Recording& r) {
    std::string text = std::string(kMagic) + " " + std::to_string(kFormat) + "\n";
    text += "# What reached the game from outside, and the game's state; one a line, led by its frame (from "
            "1).\n";
    text += "version " + r.version + "\n";
    text += "seed " + std::to_string(r.seed) + "\n";
    text += "clock " + realText(r.clockStart) + " " + realText(r.clockOffset) + "\n";
    text +=
        std::string("picture ") + (r.window ? "window " : "offscreen ") + sizeText(r.width, r.height) + "\n";
    for (const SaveEntry& entry : r.save)
        text += "save " + entry.key + " " + saveValue(entry) + "\n";
    return text;
}

// One event as one line, for example "12 touch 0 moved 100 200". The name and text of host, ask
// and reply are quoted, so blanks or line breaks in them cannot split the line.
std::string eventLine(const Event& e) {
    std::string text = std::to_string(e.frame) + " ";
    switch (e.kind) {
    case EventKind::Touch:
        text += "touch " + std::to_string(e.id) + " " + phaseName(e.phase) + " " + realText(e.x) + " " +
                realText(e.y);
        if (e.phase == TouchPhase::Began && !e.screen.empty()) text += " " + e.screen;
        break;
    case EventKind::Key:
        text += e.key == Key::Back ? "key back" : "key menu";
        break;
    case EventKind::Background:
        text += "background";
        break;
    case EventKind::Foreground:
        text += "foreground";
        break;
    case EventKind::Size:
        text += "size " + sizeText(e.width, e.height);
        break;
    case EventKind::HostEvent:
        text += "host " + quote(e.name) + " " + quote(e.text);
        break;
    case EventKind::Ask:
        text += "ask " + quote(e.name) + " " + quote(e.text);
        break;
    case EventKind::Reply:
        text += "reply " + quote(e.name) + " " + quote(e.text);
        break;
    case EventKind::AdScreen:
        text += e.seconds < 0 ? std::string("ad-screen off") : "ad-screen " + std::to_string(e.seconds);
        break;
    case EventKind::Mark:
        text += e.on ? "mark on" : "mark off";
        break;
    case EventKind::State:
        text += "state " + stateText(e.state);
        break;
    }
    return text + "\n";
}

std::string endLine(std::uint64_t frame) {
    return std::to_string(frame) + " end\n";
}

// *out is replaced only after the last line and finish() have passed; on failure it keeps its old
// content and *error is set.
bool parse(const std::string& text, Recording* out, std::string* error) {
    Recording recording;
    Parser parser(&recording);
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line break; start then goes one past the size, which ends the
        // loop. With a line break, start ends exactly at the size and no empty line is counted.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++number;
        if (line.find('\0') != std::string::npos) {
            *error = "line " + std::to_string(number) + ": a NUL byte: not a text file";
            return false;
        }
        if (!parser.line(line, number)) {
            *error = parser.error();
            return false;
        }
        start = end + 1;
    }
    if (!parser.finish(number)) {
        *error = parser.error();
        return false;
    }
    *out = std::move(recording);
    return true;
}

// Puts the path before the reason, so a message gives path, line and cause. A refused file leaves
// *out untouched, as parse does.
bool readFile(const std::string& path, Recording* out, std::string* error) {
    std::string text, why;
    if (!readRegularFile(path, kMaxFileBytes, &text, &why)) {
        *error = path + ": cannot read: " + why;
        return false;
    }
    if (!parse(text, out, &why)) {
        *error = path + ": " + why;
        return false;
    }
    return true;
}

} // namespace recording
} // namespace host
