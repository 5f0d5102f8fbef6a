#pragma once

#include <string>

namespace host {

// The class name of what is on top of the running scene: the newest open popup, else the top
// screen of the screen manager, else the scene's last child (the logo before the game starts);
// "none" without a scene. Main loop thread only.
std::string topScreenName();

} // namespace host
