/*
 * Turns SDL events into the director's queued touches and keys, with the left mouse button acting
 * as a single finger. Two flags carry the state between events: whether the finger is down and
 * whether the window is in the background. Each touch that begins is meant to end once, by release
 * or by cancel, so the game is not left with a finger held down. sync runs before the events of a
 * frame, and handle then takes them one by one.
 */
#include "host/render/WindowInput.h"

#include <SDL.h>

#include "engine/runtime/Director.h"

namespace host {

namespace {

constexpr int kFinger = 0;

engine::Point at(int x, int y) {
    return engine::Point(float(x), float(y));
}

} // namespace

WindowInput::WindowInput(const HostScreen* screen) : _screen(screen) {}

// Does nothing without a finger down, so callers need not check and a touch is not cancelled
// twice.
void WindowInput::cancelFinger() {
    if (!_down) return;
    _down = false;
    engine::Director::getInstance()->queueTouchCancelled(kFinger, engine::Point());
}

// The screen can become covered without any mouse event, so a held finger is checked here too.
void WindowInput::sync() {
    if (_down && covered()) cancelFinger();
}

bool WindowInput::handle(const SDL_Event& e) {
    engine::Director* d = engine::Director::getInstance();
    switch (e.type) {
    case SDL_QUIT:
        return false;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || _down || _background) break;
        if (covered()) break;
        _down = true;
        d->queueTouchBegan(kFinger, at(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (!_down) break;
        if (covered()) {
            cancelFinger();
            break;
        }
        d->queueTouchMoved(kFinger, at(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release without a touch begun here, such as after a cancel, is dropped.
        if (e.button.button != SDL_BUTTON_LEFT || !_down) break;
        if (covered()) {
            cancelFinger();
            break;
        }
        _down = false;
        d->queueTouchEnded(kFinger, at(e.button.x, e.button.y));
        break;
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        // Comes before the covered check, so the record key works even while the game's input is
        // blocked.
        if (e.key.keysym.sym == SDLK_F12) {
            if (_screen && _screen->recordKey) _screen->recordKey();
            break;
        }
        if (covered()) break;
        if (e.key.keysym.sym == SDLK_ESCAPE) d->queueKeyBack();
        if (e.key.keysym.sym == SDLK_F1) d->queueKeyMenu();
        break;
    case SDL_WINDOWEVENT:
        windowEvent(e.window);
        break;
    default:
        break;
    }
    return true;
}

void WindowInput::windowEvent(const SDL_WindowEvent& w) {
    engine::Director* d = engine::Director::getInstance();
    switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (w.data1 > 0 && w.data2 > 0) d->setFrameSize(w.data1, w.data2);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Minimising often brings a focus loss as well; the flag lets only the first of them reach
        // the director.
        if (!_background) {
            _background = true;
            cancelFinger();
            d->enterBackground();
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (_background) {
            _background = false;
            d->enterForeground();
        }
        break;
    default:
        break;
    }
}

} // namespace host
