#pragma once

#include "engine/runtime/ApplicationDelegate.h"

// The game's application object. The host creates one, hands it to the director with
// Director::setApplicationDelegate and calls Director::run(), which calls the start callback.
class AppDelegate : public engine::ApplicationDelegate {
public:
    AppDelegate();
    ~AppDelegate() override;

    // The start-up sequence: view and design resolution, frame interval, texture key,
    // tables, save, task queue and host-event receiver, then the logo scene. Answers false,
    // starting nothing, when a table cannot be read (GameStatic::getLoadError says which).
    bool applicationDidFinishLaunching() override;
    // Frame timer off, music stopped, effects muted.
    void applicationDidEnterBackground() override;
    // Frame timer on, music resumed, both volumes from the saved settings.
    void applicationWillEnterForeground() override;

    // The instance whose start callback ran last, or null.
    static AppDelegate* current();

private:
    static AppDelegate* _current;
};
