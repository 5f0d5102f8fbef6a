/*
 * Collects what reaches the game during a frame as finished text lines in _pending, then adds the
 * game's state and writes them out once the frame has run. The file is either named in the setup
 * and opened before the game starts, or begun and ended by toggle while a window runs; for the
 * second case _kept holds the session's lines so far, so a late file still starts at the first
 * frame. The calls follow RunSession's order, with _frame naming the frame under way and _lastRun
 * the last one finished. Events from the host wait in _hostEvents under a lock until
 * beforeMainLoop passes them on.
 */
#include "host/record/SessionRecorder.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/platform/Clock.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Director.h"
#include "host/BuildVersion.h"
#include "host/OutputChannel.h"
#include "host/OutsideFiles.h"
#include "host/TopScreen.h"
#include "host/overlay/RecordingMark.h"
#include "host/record/GameStateProbe.h"
#include "host/render/WindowInput.h"
#include "host/services/HostServices.h"
#include "shell/WyPlatform.h"

namespace host {

namespace fs = std::filesystem;
using recording::Event;
using recording::EventKind;

namespace {

Event touchEvent(const engine::Director::InputRecord& input) {
    using Kind = engine::Director::InputRecord::Kind;
    Event e;
    e.kind = EventKind::Touch;
    e.id = input.id;
    e.x = input.view.x;
    e.y = input.view.y;
    switch (input.kind) {
    case Kind::TouchBegan:
        e.phase = recording::TouchPhase::Began;
        e.screen = topScreenName();
        break;
    case Kind::TouchMoved:
        e.phase = recording::TouchPhase::Moved;
        break;
    case Kind::TouchEnded:
        e.phase = recording::TouchPhase::Ended;
        break;
    // The observer sorts out keys, background and foreground before it calls this, so what is left
    // here is taken as a cancelled touch.
    default:
        e.phase = recording::TouchPhase::Cancelled;
        break;
    }
    return e;
}

bool isAdvertisementCommand(const std::string& command) {
    return command == "showRewardAds" || command == "showInterstitialAds";
}

// A new name in the folder, from the local time: recording-20260101-120000.txt, -2, -3... when taken.
std::string freshRecordingPath(const std::string& dir) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = (fs::path(dir) / (std::string("recording-") + stamp)).string();
    std::string path = base + ".txt";
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec); ++n)
        path = base + "-" + std::to_string(n) + ".txt";
    return path;
}

} // namespace

SessionRecorder::SessionRecorder(Setup setup) : _setup(std::move(setup)) {
    _header.version = buildVersion();
    _header.seed = _setup.seed;
    _header.clockStart = _setup.clockStart;
    _header.clockOffset = _setup.clockOffset;
    _header.window = _setup.window;
    // _width and _height start equal to the header's size, so a size line appears only when the
    // frame size differs from it.
    _header.width = _width = _setup.width;
    _header.height = _height = _setup.height;
}

// The observer and the screen's mark and key callbacks hold this object, so they are withdrawn
// before it goes. A file still open here is closed without an end line, since finish writes that.
SessionRecorder::~SessionRecorder() {
    engine::Director::getInstance()->setInputObserver(nullptr);
    releaseScreen();
    if (_file) std::fclose(_file);
}

double SessionRecorder::clockStartNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // Keeps whole milliseconds: 1767225600.12345 becomes 1767225600.123.
    return std::round(std::chrono::duration<double>(since).count() * 1000.0) / 1000.0;
}

bool SessionRecorder::open(std::string* error) {
    if (_setup.file.empty()) return true;
    // Made now, so a file that cannot be written stops the run before it starts; the header
    // follows once the save has been read.
    if (!create(_setup.file, error)) return false;
    // Only a window has a mark to show; an offscreen run leaves it off.
    _markShown = _setup.window;
    return true;
}

// For a file named in the setup this must come before prepareStore, which writes the header. Both
// pairs are set so that the first frame does not note a change of size.
void SessionRecorder::setStartSize(int width, int height) {
    _header.width = _width = width;
    _header.height = _height = height;
}

bool SessionRecorder::prepareStore(engine::SettingsStore* store, std::string* error) {
    // Keys the store lacks are left out rather than saved as empty. The texts stay in _header, so
    // a recording begun later by toggle still carries the save as it was at the start.
    for (const char* key : {"is_new_user", "base_info", "heros_info", "weapons_info"})
        if (store->hasKey(key)) _header.save.push_back({key, store->getStringForKey(key)});
    if (_file && !writeStart(error)) return false;
    return true;
}

void SessionRecorder::configureServices(HostServiceOptions& services) {
    // Taken from the host's threads, handed to the game at the start of the next frame, so the
    // frame they reach it in is known.
    services.deliver = [this](const std::string& name, const std::string& argument) {
        std::lock_guard<std::mutex> guard(_eventsLock);
        _hostEvents.emplace_back(name, argument);
    };
    services.onCommand = [this](const std::string& command, const std::string& argument, std::string& reply) {
        Event e;
        // An advertisement command is noted with its argument even if it also has a reply. Other
        // commands are noted only when they have a reply.
        if (isAdvertisementCommand(command)) {
            e.kind = EventKind::Ask;
            e.text = argument;
        } else if (!reply.empty()) {
            e.kind = EventKind::Reply;
            e.text = reply;
        } else {
            return;
        }
        e.name = command;
        note(std::move(e));
    };
}

void SessionRecorder::releaseScreen() {
    // No screen is held until beforeStart has run.
    if (!_screen) return;
    _screen->mark = nullptr;
    _screen->recordKey = nullptr;
}

void SessionRecorder::beforeStart(HostScreen& screen) {
    _screen = &screen;
    // The start-up reads the clock too, so its time is fixed before the first frame sets one.
    engine::Clock::setFixedSeconds(frameClockSeconds(_setup.clockStart, 0));
    engine::Director::getInstance()->setInputObserver([this](const engine::Director::InputRecord& input) {
        using Kind = engine::Director::InputRecord::Kind;
        Event e;
        switch (input.kind) {
        case Kind::KeyBack:
        case Kind::KeyMenu:
            e.kind = EventKind::Key;
            e.key = input.kind == Kind::KeyBack ? recording::Key::Back : recording::Key::Menu;
            break;
        case Kind::Background:
            e.kind = EventKind::Background;
            break;
        case Kind::Foreground:
            e.kind = EventKind::Foreground;
            break;
        default:
            e = touchEvent(input);
            break;
        }
        note(std::move(e));
    });
    // The advertisement screen is read once a frame, so what is drawn is what is written.
    _adSource = screen.ad;
    // The screen now shows the copy that beforeMainLoop takes from _adSource, not the source
    // itself.
    screen.ad = [this] { return _adState; };
    if (_setup.window) {
        screen.mark = [this] { return _markShown; };
        screen.recordKey = [this] { toggle(); };
    }
}

void SessionRecorder::startFrame(std::uint64_t frame) {
    // Set before the window's events are taken, so whatever they cause to be noted carries this
    // frame's number and time.
    _frame = frame;
    engine::Clock::setFixedSeconds(frameClockSeconds(_setup.clockStart, frame));
}

void SessionRecorder::beforeMainLoop(std::uint64_t frame) {
    _frame = frame;
    const engine::Size size = engine::Director::getInstance()->getFrameSize();
    // Compared in whole pixels with the last noted size, so an unchanged window adds no line.
    if (int(size.width) != _width || int(size.height) != _height) {
        _width = int(size.width);
        _height = int(size.height);
        Event e;
        e.kind = EventKind::Size;
        e.width = _width;
        e.height = _height;
        note(std::move(e));
    }
    // toggle, a failed write or the frame limit may have changed the mark since the last frame;
    // the change is noted once, here.
    if (_markShown != _markNoted) {
        _markNoted = _markShown;
        Event e;
        e.kind = EventKind::Mark;
        e.on = _markShown;
        note(std::move(e));
    }
    _adState = _adSource ? _adSource() : AdOverlayState();
    // Comparing the whole seconds shown gives one line for each change of the number instead of
    // one a frame; -1 stands for no advertisement.
    const int shown = _adState.showing ? adCountdownSeconds(_adState.secondsLeft) : -1;
    if (shown != _adNoted) {
        _adNoted = shown;
        Event e;
        e.kind = EventKind::AdScreen;
        e.seconds = shown;
        note(std::move(e));
    }
    std::vector<std::pair<std::string, std::string>> events;
    {
        // The lock is held only for the swap. The calls below run game code, and if that led to
        // deliver while the lock was held, the thread would block on itself. Anything queued
        // meanwhile waits for the next frame.
        std::lock_guard<std::mutex> guard(_eventsLock);
        events.swap(_hostEvents);
    }
    for (auto& [name, argument] : events) {
        Event e;
        e.kind = EventKind::HostEvent;
        e.name = name;
        e.text = argument;
        // Noted before the call, so that the event's line comes ahead of any ask or reply the call
        // sets off.
        note(std::move(e));
        WyPlatformCallC(name, argument);
    }
}

void SessionRecorder::note(Event event) {
    if (_full) return;
    // Callers leave the frame unset; it is filled in here, and the line is made at once, so later
    // changes to the event's sources cannot alter it.
    event.frame = _frame;
    _pending.emplace_back(event.frame, recording::eventLine(event));
}

// The state is read at the moment of the call but labelled with _lastRun, so _lastRun must be up
// to date first.
std::string SessionRecorder::stateLine() const {
    Event e;
    e.frame = _lastRun;
    e.kind = EventKind::State;
    e.state = gameStateNow();
    return recording::eventLine(e);
}

bool SessionRecorder::frameDone(std::uint64_t frame) {
    _lastRun = frame;
    // Where anything reached the game, and now and then, so a replay names the frame it parts at.
    if (!_full && (!_pending.empty() || frame % recording::kStateInterval == 0)) {
        _pending.emplace_back(frame, stateLine());
        // Remembered so that detach does not write a second state for the same frame.
        _lastState = frame;
    }
    if (_file) {
        for (const auto& entry : _pending)
            std::fputs(entry.second.c_str(), _file);
        // A fault that ends the process loses at most the frame it happened in.
        if (std::fflush(_file) != 0 || std::ferror(_file)) writeFailed();
    }
    // Done after the file is written, because the strings are moved away here. Without a window
    // toggle is not hooked up, so keeping the lines would only use memory.
    if (_setup.window)
        for (auto& entry : _pending)
            _kept.push_back(std::move(entry.second));
    _pending.clear();
    // Comes after the writing, so the frame that reaches the limit is still in the file.
    if (frame >= _setup.frameLimit && !_full) reachLimit();
    // Recording does not end the run, even when a write has failed; finish reports a failure of
    // the setup's file.
    return true;
}

void SessionRecorder::reachLimit() {
    _full = true;
    // Swapping with an empty vector gives the memory back, which clear would not have to do. With
    // _full set no new recording can start, so the lines are no longer needed.
    std::vector<std::string>().swap(_kept);
    if (!_file) return;
    const std::string path = _path;
    std::string why;
    if (!detach(&why)) {
        failed(path, why);
    } else {
        say("the recording " + path + " ends at frame " + std::to_string(_lastRun) +
            ", the most a recording holds (a day of play); replay it with --replay " + path);
    }
    _markShown = false;
}

bool SessionRecorder::finish(std::uint64_t frames, std::string* error) {
    _lastRun = frames;
    // The callbacks go first, so nothing more is noted while the file is being closed.
    engine::Director::getInstance()->setInputObserver(nullptr);
    releaseScreen();
    engine::Clock::clearFixedTime();
    if (_file) {
        // What was noted in a frame that never ran is left out.
        for (const auto& entry : _pending)
            if (entry.first <= frames) std::fputs(entry.second.c_str(), _file);
        _pending.clear();
        std::string why;
        const std::string path = _path;
        if (!detach(&why)) {
            // An earlier failure is kept, as it is the first cause.
            if (_failure.empty()) _failure = why;
        } else if (_setup.file.empty() || path != _setup.file) {
            say("recording saved in " + path + "; replay it with --replay " + path);
        }
    }
    if (_failure.empty()) return true;
    *error = _failure;
    return false;
}

// When a recording is stopped in mid-frame, that frame's pending lines stay out of the file,
// because its end line names the last finished frame. They still go to _kept in frameDone, so a
// later recording has them.
void SessionRecorder::toggle() {
    if (_full) {
        say("this session has run longer than a recording holds (a day of play): start the game again to "
            "record");
        return;
    }
    std::string why;
    if (_file) {
        const std::string path = _path;
        if (detach(&why))
            say("recording saved in " + path + "; replay it with --replay " + path);
        else
            say(why);
        _markShown = false;
        return;
    }
    std::error_code ec;
    fs::create_directories(_setup.recordingsDir, ec);
    const std::string path = freshRecordingPath(_setup.recordingsDir);
    // writeStart closes the file itself when it fails, so _file is null again and the next toggle
    // can try afresh. Lines of the current frame are still pending and follow in frameDone.
    if (!create(path, &why) || !writeStart(&why)) {
        say(why);
        return;
    }
    _markShown = true;
    say("recording this session to " + path + " (F12 stops)");
}

bool SessionRecorder::create(const std::string& path, std::string* error) {
    std::string why;
    std::FILE* file = openOutputStream(path, false, &why);
    if (!file) {
        *error = "cannot write the recording " + path + ": " + why;
        return false;
    }
    // Set only once the file is open, so a failed attempt leaves _file null.
    _file = file;
    _path = path;
    return true;
}

bool SessionRecorder::writeStart(std::string* error) {
    std::fputs(recording::headerText(_header).c_str(), _file);
    // Empty when called from prepareStore. If toggle starts a file after frame 500, these are the
    // lines of the frames up to 500, which a replay needs to get there.
    for (const std::string& line : _kept)
        std::fputs(line.c_str(), _file);
    // The results of fputs are not looked at one by one: the stream's error flag stays set after a
    // failed write, so one test covers them.
    if (std::fflush(_file) == 0 && !std::ferror(_file)) return true;
    *error = "cannot write the recording " + _path + ": " + outputError(errno);
    std::fclose(_file);
    _file = nullptr;
    return false;
}

bool SessionRecorder::detach(std::string* error) {
    if (!_file) return true;
    // The end state is always there to compare.
    if (_lastRun > 0 && _lastState != _lastRun) std::fputs(stateLine().c_str(), _file);
    std::fputs(recording::endLine(_lastRun).c_str(), _file);
    bool ok = std::fflush(_file) == 0 && !std::ferror(_file);
    // Saved at once, since fclose may change errno. A failing close counts too, but only if the
    // flush went well, so the first cause is the one reported.
    int cause = errno;
    if (std::fclose(_file) != 0 && ok) {
        ok = false;
        cause = errno;
    }
    _file = nullptr;
    if (ok) return true;
    *error = "cannot write the recording " + _path + ": " + outputError(cause);
    return false;
}

void SessionRecorder::writeFailed() {
    // Built before fclose, which may overwrite errno. With _file null the game plays on
    // unrecorded, and in a window toggle can begin a new file from _kept.
    const std::string why = "cannot write the recording " + _path + ": " + outputError(errno);
    std::fclose(_file);
    _file = nullptr;
    _markShown = false;
    failed(_path, why);
}

// The path is compared because a windowed run with a file from the setup can also begin others
// with toggle.
void SessionRecorder::failed(const std::string& path, const std::string& why) {
    // A --record file that failed fails the run; one started with F12 only says so.
    if (_setup.file.empty() || path != _setup.file)
        say(why);
    else if (_failure.empty())
        _failure = why;
}

void SessionRecorder::say(const std::string& line) const {
    // Quiet drops these lines only; a failure stored in _failure still reaches the caller through
    // finish.
    if (!_setup.quiet) std::fprintf(stderr, "swingshot: %s\n", line.c_str());
}

} // namespace host
