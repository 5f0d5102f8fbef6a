#pragma once

#include "engine/base/RefVector.h"
#include "kit/WyLayer.h"

// The screen manager: a stack of full-screen screens (only the top one visible) inside this
// layer, and the popups added to GameLayer above it. Lives as a child of GameLayer.
class ScreenUI : public WyLayer {
public:
    // The singleton (built on first call; a destroyed instance is rebuilt by the next call).
    static ScreenUI* instance();
    ~ScreenUI() override;

    bool init() override;
    // Creates the battle screen and pushes it as the first screen.
    void initScreenUI();

    // Pushes a screen (hiding the others) or, when already stacked, raises it: it leaves the
    // stage and comes back on top on the next frame.
    void addScreenUiChild(engine::Layer* layer);
    // Pops a screen and shows the new top (or the current screen).
    void removeScreenUIChild(engine::Layer* layer);
    // Adds a popup to GameLayer at z 2 and lists it.
    void addGameLayerChild(engine::Layer* layer);
    // Removes a popup with clean-up and unlists it.
    void removeGameLayerChild(engine::Layer* layer);
    void removeAllGameLayerChildren();
    // Removes every listed popup whose tag equals the tag.
    void removeGameLayerByTag(int tag);
    // No popup is open.
    bool isClearOnGamelayer() const;
    // Closes every popup and every stacked screen, then shows the current screen.
    void closeScreenChildrens();
    // Shows a layer as the current screen (closing the previous one).
    void showScreen(engine::Layer* layer);
    // Removes the current screen; answers whether it had a parent.
    bool closeCurrentScreen();
    // Shakes GameLayer for 0.3 s.
    void screenShakingOn();

    const engine::RefVector<engine::Layer>& getScreenStack() const { return _screenStack; }
    const engine::RefVector<engine::Layer>& getGameLayerChildren() const { return _gameLayerChildren; }
    engine::Layer* getCurrentScreen() const { return _currentScreen; }

private:
    void completeRaise(float dt);
    void hideAllBut(engine::Layer* shown);

    static ScreenUI* _shared;
    engine::Layer* _currentScreen = nullptr;
    engine::RefVector<engine::Layer> _gameLayerChildren;
    engine::RefVector<engine::Layer> _screenStack;
    engine::Layer* _readdedScreen = nullptr;
};
