#pragma once

// Placeholder until the battle screen lands: an empty screen so ScreenUI can push it.
#include "shell/UILayer.h"

class GameMainLayer : public UILayer {
public:
    static GameMainLayer* create();
    bool init() override;
};
