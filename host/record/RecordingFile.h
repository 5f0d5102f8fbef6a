#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/record/RecordedState.h"

// A recorded session as a text file, one line each: a header (the build's version, the seed, the
// clock, the picture's kind and size, the save at the start), then what came from outside the game,
// each line led by the frame it reached the game in (frames count from 1; frame 0 is the start-up),
// the game's state after some frames (RecordedState.h), and an end line with the last frame. Blank lines and
// lines starting with '#' are ignored, so a person may annotate and edit a recording:
//
//   swingshot-recording 2
//   version 1.0+4c52fbd1e8a0
//   seed 3735928559
//   clock 1767225600.125 0            start (system seconds) and the --clock-offset
//   picture offscreen 414x736         or "window WxH"
//   save is_new_user false            and base_info, heros_info, weapons_info: one-line JSON,
//   save base_info {"curStage":2,...}   or the stored text quoted when it is not a clean document
//   12 touch 0 began 207 368 GameMainLayer   id, phase, view pixels, the screen it landed on
//   13 touch 0 moved 210.5 370        also ended, cancelled
//   40 key back                       or menu
//   50 background                     and foreground
//   60 size 500x800                   the window was resized
//   90 host "rewardAdsLoaded" ""      a host event and its argument
//   95 ask "showRewardAds" "3"        the game asked for an advertisement
//   95 reply "MKDir" "true"           the host's answer to a command that has one
//   96 ad-screen 2                    the advertisement screen shows 2 seconds left ("off": gone)
//   1 mark on                         the window's recording mark shows from here (off: gone)
//   12 state stage=2 gold=150 ...     the game's state after the frame
//   1200 end
//
// A recorder writes the state after every frame in which something reached the game or the game
// asked for something, every kStateInterval frames, and after the last frame. Format 1 files
// (before states were kept) still read.
namespace host {
namespace recording {

// The first line of every recording.
constexpr const char* kMagic = "swingshot-recording";
constexpr int kFormat = 2;
// The oldest format this build still reads.
constexpr int kOldestFormat = 1;
// The most frames a recording holds: a day of play at 60 frames a second (a replay of it takes a few
// minutes headless).
constexpr std::uint64_t kMaxFrames = 24ull * 60 * 60 * 60;
// Frames between the states a recorder writes when nothing else happens: half a second.
constexpr std::uint64_t kStateInterval = 30;

enum class EventKind {
    Touch,
    Key,
    Background,
    Foreground,
    Size,
    HostEvent,
    Ask,
    Reply,
    AdScreen,
    Mark,
    State
};
enum class TouchPhase { Began, Moved, Ended, Cancelled };
enum class Key { Back, Menu };

struct Event {
    std::uint64_t frame = 0;
    EventKind kind = EventKind::Mark;
    // Touch: finger id, phase, window pixels (y down) and, for a began touch, the screen on top
    // (empty: not checked).
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    float x = 0.f, y = 0.f;
    std::string screen;
    Key key = Key::Back;
    // Size: the window's new size in pixels.
    int width = 0, height = 0;
    // HostEvent: event name and argument; Ask: command and argument; Reply: command and reply.
    std::string name, text;
    // AdScreen: whole seconds shown, or -1 when it is gone.
    int seconds = -1;
    // Mark: shown from this frame, or gone.
    bool on = true;
    // State: the game's state after the frame.
    State state;
    // The line it was read from (0 when made here).
    std::size_t line = 0;
};

// A stored save entry: "is_new_user" ("true"/"false") or one of the three documents (its text as
// stored).
struct SaveEntry {
    std::string key;
    std::string text;
};

struct Recording {
    std::string version;
    std::uint32_t seed = 0;
    // The system time at the start and the offset the run added to it, seconds.
    double clockStart = 0.0;
    double clockOffset = 0.0;
    bool window = false;
    int width = 0, height = 0;
    std::vector<SaveEntry> save;
    std::vector<Event> events; // in frame order
    std::uint64_t endFrame = 0;
};

// The entries a recording may hold in its save lines.
bool isSaveKey(const std::string& key);

// The header lines, each ending with a newline.
std::string headerText(const Recording& recording);
// One event's line, with its newline.
std::string eventLine(const Event& event);
std::string endLine(std::uint64_t frame);

// Reads a recording. On failure answers false with "line N: what is wrong" in *error (one line).
bool parse(const std::string& text, Recording* out, std::string* error);
// Reads the file; errors are "FILE: line N: ..." or "FILE: cannot read: ...".
bool readFile(const std::string& path, Recording* out, std::string* error);

// The shortest text (at most 17 digits) that reads back to the same finite value.
std::string numberText(double value);
// A finite number from its whole text (digits, a point, a sign and an exponent only); false otherwise.
bool readNumber(const std::string& text, double* out);

// The text in double quotes, with \" \\ \n \r \t and \u00XX for the other control bytes; every other
// byte as it is, so any text comes back the same.
std::string quote(const std::string& text);

} // namespace recording
} // namespace host
