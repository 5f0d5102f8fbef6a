#pragma once

#include <functional>

union SDL_Event;
struct SDL_WindowEvent;

namespace host {

// Turns a window's events into the game's input: the left mouse button is one finger, Escape and
// F1 are the back and menu keys, a resize sets the frame size, minimising or losing focus sends
// the game to the background and restoring or regaining focus brings it back. F12 is the host's
// own: it starts and stops recording the session (windowRecordKey), even under an advertisement.
//
// While the cover answers true (an advertisement is on screen) the game gets no touches and no
// keys, as on a phone where the advertisement covers the application; a finger that was down
// when the cover came is cancelled, so the game never waits for a release it will not see.
class WindowInput {
public:
    using Cover = std::function<bool()>;

    // An empty cover never blocks.
    explicit WindowInput(Cover cover = Cover());

    // Call once before each batch of events (and with no events): applies a cover that came.
    void sync();
    // Handles one event; answers false for a request to quit.
    bool handle(const SDL_Event& event);

    bool isFingerDown() const { return _down; }
    bool isInBackground() const { return _background; }

private:
    bool covered() const { return _cover && _cover(); }
    void cancelFinger();
    void windowEvent(const SDL_WindowEvent& w);

    Cover _cover;
    bool _down = false;
    bool _background = false;
};

// What F12 does in a window; the session recorder sets it, empty does nothing. Main loop thread.
std::function<void()>& windowRecordKey();

} // namespace host
