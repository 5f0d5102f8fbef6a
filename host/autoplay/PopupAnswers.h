#pragma once

#include <vector>

class UIPopup;
class WyButton;

namespace host {

// How the built-in player answers a popup it knows: the button it presses, which may depend on
// whether it wants the popup's advertisement. A popup of a kind not listed is answered with any of
// its close buttons; the shop is no single press and is left to the player.
struct PopupAnswer {
    bool known = false;
    // The button to press when known (null while the popup has none to offer).
    WyButton* button = nullptr;
};
PopupAnswer answerFor(UIPopup* popup, bool adsWanted);

// Every button of the popup that closes it, in tree order.
std::vector<WyButton*> closeButtonsOf(UIPopup* popup);

} // namespace host
