#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/GameRun.h"
#include "host/Surface.h"

namespace host {

class JniSurface;

// What a Java host's entries do, apart from the JNI that carries them: the paths it hands over, the
// renderer's initialisation on its GL surface, one frame per render call, the life cycle. The
// commands go to the host's own method through the Java bridge, so no host services are installed.
// One per process, on the host's rendering thread.
class JavaHost {
public:
    static JavaHost& shared();

    // Where the game finds its assets and keeps its save; before the first init.
    void setPaths(const std::string& assetsDir, const std::string& saveDir);
    // The renderer's initialisation at the surface size in pixels. The first call starts the game on
    // surface (null: a GL surface on the host's current context) and answers whether it started;
    // startError() then says why not; prepare, when given, gets the run just before the start (hooks
    // of a test). A later one, while the game lives, rebuilds the graphics state on the recreated
    // surface and answers true; after a failed start it answers false again.
    bool init(int width, int height, std::unique_ptr<Surface> surface = nullptr,
              const std::function<void(GameRun&)>& prepare = {});
    // One frame; nothing before init.
    void render();
    void pause();
    void resume();

    bool isInitialised() const { return _run != nullptr; }
    const std::string& startError() const { return _startError; }
    // The run, once initialised (hooks may be added before the first frame).
    GameRun* run() { return _run.get(); }

private:
    RunConfig _config;
    std::unique_ptr<Surface> _surface;
    JniSurface* _gl = nullptr; // _surface when it is the GL one
    std::unique_ptr<GameRun> _run;
    std::string _startError;
};

} // namespace host
