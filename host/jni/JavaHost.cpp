#include "host/jni/JavaHost.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "host/jni/JniSurface.h"

namespace host {

JavaHost& JavaHost::shared() {
    // Lives for the process, as the application does.
    static JavaHost* host = new JavaHost();
    return *host;
}

void JavaHost::setPaths(const std::string& assetsDir, const std::string& saveDir) {
    _config.assetPaths = {assetsDir};
    _config.saveDir = saveDir;
}

bool JavaHost::init(int width, int height, std::unique_ptr<Surface> surface,
                    const std::function<void(GameRun&)>& prepare) {
    if (_run) {
        // A game that did not start stays so: a recreated surface does not make it run.
        if (!_startError.empty()) return false;
        if (_gl) _gl->recreated(width, height);
        return true;
    }
    engine::Director::getInstance()->setFrameSize(width, height);
    engine::AudioEngine::getInstance()->setDeviceOpener(&engine::MixerAudioBackend::create);
    if (!surface) {
        auto gl = std::make_unique<JniSurface>(width, height);
        _gl = gl.get();
        surface = std::move(gl);
    }
    _surface = std::move(surface);
    _run = std::make_unique<GameRun>(std::move(_config));
    std::string error;
    // A phone plays on without its save, as it always has; the reason reaches the log.
    if (!_run->openSave(&error)) engine::log::warn("save", "%s", error.c_str());
    if (prepare) prepare(*_run);
    if (_run->start(*_surface, &_startError)) return true;
    engine::log::warn("start", "%s", _startError.c_str());
    return false;
}

void JavaHost::render() {
    if (_run) _run->step();
}

void JavaHost::pause() {
    if (_run) engine::Director::getInstance()->enterBackground();
}

void JavaHost::resume() {
    if (_run) engine::Director::getInstance()->enterForeground();
}

} // namespace host
