#pragma once

#include "host/overlay/HostScreen.h"

union SDL_Event;
struct SDL_WindowEvent;

namespace host {

// Turns a window's events into the game's input: the left mouse button is one finger, Escape and
// F1 are the back and menu keys, a resize sets the frame size, minimising or losing focus sends
// the game to the background and restoring or regaining focus brings it back. F12 is the host's
// own: it does what the run's screen says (start and stop recording the session), even under an
// advertisement.
//
// While the host's advertisement is on screen the game gets no touches and no keys, as on a phone
// where the advertisement covers the application; a finger that was down when it came is
// cancelled, so the game never waits for a release it will not see.
class WindowInput {
public:
    // The run's screen (kept, not owned); null never covers and has no F12.
    explicit WindowInput(const HostScreen* screen = nullptr);

    // Call once before each batch of events (and with no events): applies a cover that came.
    void sync();
    // Handles one event; answers false for a request to quit.
    bool handle(const SDL_Event& event);

    bool isFingerDown() const { return _down; }
    bool isInBackground() const { return _background; }

private:
    bool covered() const { return _screen && _screen->adShowing(); }
    void cancelFinger();
    void windowEvent(const SDL_WindowEvent& w);

    const HostScreen* _screen;
    bool _down = false;
    bool _background = false;
};

} // namespace host
