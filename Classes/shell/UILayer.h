#pragma once

#include "kit/WyLayer.h"

// Base of full-screen screens held in ScreenUI's stack: takes and swallows every touch that
// reaches it. Leaving the stage drops the layer's message-bus subscriptions.
class UILayer : public WyLayer {
public:
    ENGINE_CREATE_FUNC(UILayer)
    bool init() override;

    // Answers true: the screen takes every touch that reaches it.
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    // Plays the close sound and removes this screen through ScreenUI.
    virtual void onClose();
};
