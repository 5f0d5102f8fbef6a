/*
 * Drives a run from a recording and checks that the game follows it. beforeStart fixes the clock
 * and installs an input observer; for each frame startFrame sets the time, beforeMainLoop applies
 * the recorded events and frameDone checks what the game did. The events are walked once through
 * _next. Those the game has to match wait in _touches, _commands and _states as pointers into
 * _recording.events, so that vector must not change during the replay. The first mismatch is kept
 * in _divergence, which turns frameDone false and makes finish fail.
 */
#include "host/record/SessionReplay.h"

#include <algorithm>
#include <cstdio>

#include "engine/platform/Clock.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Director.h"
#include "host/BuildVersion.h"
#include "host/TopScreen.h"
#include "host/overlay/RecordingMark.h"
#include "host/overlay/ScreenShake.h"
#include "host/record/GameStateProbe.h"
#include "host/services/HostServices.h"
#include "shell/WyPlatform.h"

namespace host {

using recording::Event;
using recording::EventKind;

namespace {

// The recording matches these two by an Ask, which has to agree in its argument too; other
// commands are matched by a Reply (see onCommand).
bool isAdvertisementCommand(const std::string& command) {
    return command == "showRewardAds" || command == "showInterstitialAds";
}

std::string describe(const Event& e) {
    return e.name + " " + recording::quote(e.text) + " at frame " + std::to_string(e.frame) + " (line " +
           std::to_string(e.line) + ")";
}

// %g keeps six significant digits and drops trailing zeros: 120.5 and 300 give "120.5,300".
std::string place(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", double(x), double(y));
    return text;
}

} // namespace

SessionReplay::SessionReplay(recording::Recording recording, std::string file, bool quiet)
    : _recording(std::move(recording)), _file(std::move(file)), _quiet(quiet) {}

// The observer and the mark hold this, so they are taken back here too, for a run that ends
// without finish(). The screen given to beforeStart has to outlive the session; _screen is null if
// the run never got that far.
SessionReplay::~SessionReplay() {
    engine::Director::getInstance()->setInputObserver(nullptr);
    if (_screen) _screen->mark = nullptr;
}

bool SessionReplay::prepareStore(engine::SettingsStore* store, std::string* error) {
    bool ok = true;
    // The call stands before "&& ok", so every entry is still tried after one has failed.
    for (const recording::SaveEntry& entry : _recording.save)
        ok = store->setStringForKey(entry.key, entry.text) && ok;
    // The store is flushed only when all entries were taken; an empty save still flushes.
    if (ok && store->flush()) return true;
    *error = "cannot write the recorded save into " + store->getPath();
    return false;
}

void SessionReplay::configureServices(HostServiceOptions& services) {
    services.simulateAds = false;
    // The handler holds this, so the session must outlive the services that call it.
    services.onCommand = [this](const std::string& command, const std::string& argument, std::string& reply) {
        onCommand(command, argument, reply);
    };
    // What the window showed: its picture shook on a vibration.
    if (_recording.window) services.vibrate = [](bool strong) { ScreenShake::shared().request(strong); };
}

void SessionReplay::beforeStart(HostScreen& screen) {
    _screen = &screen;
    engine::Clock::setFixedSeconds(frameClockSeconds(_recording.clockStart, 0));
    engine::Director::getInstance()->setInputObserver([this](const engine::Director::InputRecord& input) {
        using Kind = engine::Director::InputRecord::Kind;
        // Other kinds of input, such as keys, have no entry in _touches and must not use one up.
        if (input.kind != Kind::TouchBegan && input.kind != Kind::TouchMoved &&
            input.kind != Kind::TouchEnded && input.kind != Kind::TouchCancelled)
            return;
        Event seen;
        seen.kind = EventKind::Touch;
        // onInput only asks whether a touch began, so Moved stands for an end and a cancel as
        // well.
        seen.phase =
            input.kind == Kind::TouchBegan ? recording::TouchPhase::Began : recording::TouchPhase::Moved;
        seen.x = input.view.x;
        seen.y = input.view.y;
        onInput(seen);
    });
    // Both functions read the fields when they are called, so a change made in beforeMainLoop
    // shows without installing them again.
    screen.ad = [this] { return _adState; };
    screen.mark = [this] { return _markShown; };
    // The start-up's commands.
    for (; _next < _recording.events.size() && _recording.events[_next].frame == 0; ++_next)
        _commands.push_back(&_recording.events[_next]);
    if (_recording.version != buildVersion() && !_quiet)
        std::fprintf(stderr,
                     "swingshot: %s was recorded by version %s, this is %s: it may diverge from frame 1\n",
                     _file.c_str(), _recording.version.c_str(), buildVersion());
}

// The time follows from the recorded start and the frame number, not from how long frames really
// take, so a slow machine replays the same times.
void SessionReplay::startFrame(std::uint64_t frame) {
    _frame = frame;
    engine::Clock::setFixedSeconds(frameClockSeconds(_recording.clockStart, frame));
}

void SessionReplay::beforeMainLoop(std::uint64_t frame) {
    _frame = frame;
    engine::Director* director = engine::Director::getInstance();
    // Stops at the first event of a later frame, so it relies on the events being in frame order.
    // With events at frames 4, 7, 7 and 9, frame 7 applies whatever is left up to the second 7 and
    // leaves _next at the 9.
    for (; _next < _recording.events.size() && _recording.events[_next].frame <= frame; ++_next) {
        const Event& e = _recording.events[_next];
        const engine::Point at(e.x, e.y);
        switch (e.kind) {
        case EventKind::Touch:
            // Queued before the director gets the touch, so the entry is there whenever the
            // observer reports the dispatch.
            _touches.push_back(&e);
            switch (e.phase) {
            case recording::TouchPhase::Began:
                director->queueTouchBegan(e.id, at);
                break;
            case recording::TouchPhase::Moved:
                director->queueTouchMoved(e.id, at);
                break;
            case recording::TouchPhase::Ended:
                director->queueTouchEnded(e.id, at);
                break;
            case recording::TouchPhase::Cancelled:
                director->queueTouchCancelled(e.id, at);
                break;
            }
            break;
        case EventKind::Key:
            if (e.key == recording::Key::Back)
                director->queueKeyBack();
            else
                director->queueKeyMenu();
            break;
        case EventKind::Background:
            director->enterBackground();
            break;
        case EventKind::Foreground:
            director->enterForeground();
            break;
        case EventKind::Size:
            director->setFrameSize(e.width, e.height);
            break;
        case EventKind::HostEvent:
            WyPlatformCallC(e.name, e.text);
            break;
        case EventKind::Ask:
        case EventKind::Reply:
            // Nothing is sent to the game here: the entry waits for the game's own command, and
            // frameDone reports it if none comes.
            _commands.push_back(&e);
            break;
        case EventKind::AdScreen:
            // Negative seconds mean no advertisement is showing: -1 gives {false, 0.0}, while 5
            // gives {true, 5.0}.
            _adState = AdOverlayState{e.seconds >= 0, double(std::max(e.seconds, 0))};
            break;
        case EventKind::Mark:
            _markShown = e.on;
            break;
        case EventKind::State:
            // Compared in frameDone, once the frame has run.
            _states.push_back(&e);
            break;
        }
    }
}

void SessionReplay::onInput(const Event& seen) {
    // The director drops a move or an end of a finger that is not down: nothing to compare then.
    if (_touches.empty()) return;
    // Each dispatched touch uses up the oldest one waiting, whatever its phase, so the two stay in
    // step. Only a began touch with a recorded screen is compared.
    const Event* recorded = _touches.front();
    _touches.pop_front();
    if (seen.phase != recording::TouchPhase::Began || recorded->screen.empty()) return;
    const std::string screen = topScreenName();
    if (screen != recorded->screen)
        diverged("the touch at " + place(recorded->x, recorded->y) + " landed on " + screen +
                 ", recorded on " + recorded->screen + " (line " + std::to_string(recorded->line) + ")");
}

// Only the front of _commands can match, so the game has to send the recorded commands in the
// recorded order. An entry is removed when it matches and stays on a mismatch, where the
// divergence ends the replay anyway.
void SessionReplay::onCommand(const std::string& command, const std::string& argument, std::string& reply) {
    const Event* front = _commands.empty() ? nullptr : _commands.front();
    // Both frame and name must agree: a Reply recorded for frame 12 does not answer the same
    // command sent in frame 11.
    const bool due = front && front->frame == _frame && front->name == command;
    if (isAdvertisementCommand(command)) {
        // The matched request leaves reply as it came; what follows from the advertisement is
        // replayed from the recorded events.
        if (due && front->kind == EventKind::Ask && front->text == argument) {
            _commands.pop_front();
            return;
        }
        diverged("the game asked for " + command + " " + recording::quote(argument) + ", the recording has " +
                 (front ? describe(*front) : std::string("no more advertisements")));
        return;
    }
    // The recorded answer replaces whatever reply held, so the game sees the value it saw then.
    if (due && front->kind == EventKind::Reply) {
        reply = front->text;
        _commands.pop_front();
        return;
    }
    // A command with an empty reply passes without a check; one that already carries an answer
    // unknown to the recording could lead the game elsewhere.
    if (!reply.empty())
        diverged("the game sent " + command + ", which the recording has no answer to here" +
                 (front ? "; it has " + describe(*front) : std::string()));
}

bool SessionReplay::frameDone(std::uint64_t frame) {
    // A command still waiting once its frame is over was never sent. This is checked before the
    // states, because only the first divergence is kept and the missed command is likely to be the
    // cause of a differing state.
    if (_divergence.empty() && !_commands.empty() && _commands.front()->frame <= frame) {
        const Event& missed = *_commands.front();
        diverged("the game did not send " + missed.name + " " + recording::quote(missed.text) + " (line " +
                     std::to_string(missed.line) + ")",
                 missed.frame);
    }
    for (; !_states.empty() && _states.front()->frame <= frame; _states.pop_front()) {
        const Event& recorded = *_states.front();
        // After a divergence the remaining states say nothing new, so they are left unread.
        if (!_divergence.empty()) break;
        const std::string difference = recording::stateDifference(recorded.state, gameStateNow());
        if (!difference.empty())
            diverged("the game's state differs from the recording's (line " + std::to_string(recorded.line) +
                         "): " + difference,
                     recorded.frame);
    }
    return _divergence.empty();
}

void SessionReplay::diverged(const std::string& why) {
    diverged(why, _frame);
}

// Later calls change nothing, so callers may report freely and the message names the earliest
// difference noted.
void SessionReplay::diverged(const std::string& why, std::uint64_t frame) {
    if (_divergence.empty()) _divergence = "frame " + std::to_string(frame) + ": " + why;
}

// A divergence already found is the better reason and is kept. Stopping at frame 300 of 500 fails
// the run; stopping at 500 or later does not.
void SessionReplay::interrupted(std::uint64_t frames) {
    if (_divergence.empty() && frames < _recording.endFrame)
        _interruption = "the replay was interrupted at frame " + std::to_string(frames) + " of " +
                        std::to_string(_recording.endFrame);
}

// The observer, the mark and the fixed clock are released before any result is returned, so a
// failed replay leaves them no more in place than a good one.
bool SessionReplay::finish(std::uint64_t, std::string* error) {
    engine::Director::getInstance()->setInputObserver(nullptr);
    if (_screen) _screen->mark = nullptr;
    engine::Clock::clearFixedTime();
    if (!_interruption.empty()) {
        *error = _file + ": " + _interruption;
        return false;
    }
    if (_divergence.empty()) return true;
    *error = _file + ": the replay diverged at " + _divergence;
    return false;
}

} // namespace host
