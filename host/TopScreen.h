#pragma once

#include <string>

class ScreenUI;

namespace host {

// The class name of what is on top of the running scene: the newest open popup, else the top
// screen of the screen manager, else the scene's last child (the logo before the game starts);
// "none" without a scene. Main loop thread only.
std::string topScreenName();

// The screens of the manager's stack, bottom first, then '+' and each open popup, oldest first
// ("GameMainLayer>LevelUpLayer+SetingsLayer"); before the game's scene, what topScreenName says.
std::string screenStackText();

// The running scene's screen manager, or null before the game's scene (never builds one).
ScreenUI* runningScreenManager();

} // namespace host
