#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/overlay/HostScreen.h"
#include "host/record/RecordingFile.h"
#include "host/record/RunSession.h"

namespace host {

// Records what reaches the game from outside (RecordingFile.h): the touches and keys as the director
// dispatches them, background and foreground, window sizes, the host's events (taken from the host's
// threads and handed to the game at the start of a frame, so the frame is known), the advertisement
// screen, the commands whose answers matter, and the game's state after the frames where any of
// that happened and every kStateInterval frames. The clock runs on frames (RunSession.h).
//
// With a file (--record) everything goes there from the start. A window also keeps the session in
// memory from its start, so F12 can write it from there to a new file at any moment (a replay has to
// start where the game started) and go on writing until F12 stops it; the window shows the recording
// mark meanwhile.
class SessionRecorder : public RunSession {
public:
    struct Setup {
        std::string file;          // --record; empty: none yet
        bool window = false;       // keep the session for F12, show the mark
        std::string recordingsDir; // where F12 writes
        std::uint32_t seed = 0;
        double clockStart = 0.0; // system seconds, already rounded to what the file says
        double clockOffset = 0.0;
        int width = 0, height = 0;
        bool quiet = false;
        // The recording ends after this frame, and F12 records no more (a replay could not play it).
        std::uint64_t frameLimit = recording::kMaxFrames;
    };

    explicit SessionRecorder(Setup setup);
    ~SessionRecorder() override;

    // Opens the --record file; false with one line when it cannot be written.
    bool open(std::string* error) override;
    // The window's size once it is open (the window manager may give another than asked for).
    void setStartSize(int width, int height);

    bool prepareStore(engine::SettingsStore* store, std::string* error) override;
    void configureServices(HostServiceOptions& services) override;
    void beforeStart(HostScreen& screen) override;
    void startFrame(std::uint64_t frame) override;
    void beforeMainLoop(std::uint64_t frame) override;
    bool frameDone(std::uint64_t frame) override;
    bool finish(std::uint64_t frames, std::string* error) override;

    // F12: starts writing the session to a new file in the recordings folder, or stops and closes
    // the file being written.
    void toggle();
    const std::string& path() const { return _path; }

    // The start of a recording made now, seconds: the system time to the millisecond, as the file
    // will read back.
    static double clockStartNow();

private:
    void note(recording::Event event);
    // The mark and F12 are the session's no more.
    void releaseScreen();
    // The game's state after the frame that ran last, as a line.
    std::string stateLine() const;
    // Opens path for writing; false with the reason.
    bool create(const std::string& path, std::string* error);
    // Writes the header and everything kept so far; false with the reason (the file is closed).
    bool writeStart(std::string* error);
    // Writes the end line (the last frame that ran) and closes; false with the reason.
    bool detach(std::string* error);
    void writeFailed();
    // The recording at path could not be written.
    void failed(const std::string& path, const std::string& why);
    // The session has run as long as a recording may: the file being written ends here.
    void reachLimit();
    void say(const std::string& line) const;

    Setup _setup;
    recording::Recording _header;
    // Lines of frames that have run (kept only in a window) and of the frame running now.
    std::vector<std::string> _kept;
    std::vector<std::pair<std::uint64_t, std::string>> _pending;
    std::FILE* _file = nullptr;
    std::string _path;
    std::string _failure;
    std::uint64_t _frame = 0;
    std::uint64_t _lastRun = 0;
    std::uint64_t _lastState = 0; // the last frame whose state was noted
    int _width = 0, _height = 0;
    bool _markShown = false, _markNoted = false;
    bool _full = false; // past the frame limit: nothing more is recorded
    HostScreen* _screen = nullptr;
    AdOverlaySource _adSource;
    AdOverlayState _adState;
    int _adNoted = -1; // seconds noted last; -1 none showing
    std::mutex _eventsLock;
    std::vector<std::pair<std::string, std::string>> _hostEvents;
};

} // namespace host
