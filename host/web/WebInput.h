#pragma once

#include <functional>

namespace host {

// The page's input for the game: every finger on the canvas is a touch of its own, the left mouse
// button is one more finger, Escape and F1 are the back and menu keys, and the page hidden or shown
// sends the game to the background or brings it back. Coordinates go from the page's CSS pixels to
// the canvas's drawing buffer.
//
// While the cover answers true (an advertisement is on screen) the game gets no touches and no
// keys; fingers that were down when it came are cancelled.
namespace web_input {

using Cover = std::function<bool()>;

// Registers the page's event handlers. Call once.
void install(Cover cover);
// Before each frame: applies a cover that came.
void sync();
// Whether the page is hidden (the game is in the background).
bool isHidden();

} // namespace web_input
} // namespace host
