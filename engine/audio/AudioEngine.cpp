/*
 * Hands music and effect calls to one backend, which is opened on the first call that needs it.
 * The public calls go through backend(), which tries the host's device opener and otherwise falls
 * back to a recorder. Volumes and the effect id counter live in the engine, so they survive a
 * change of backend.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
AudioEngine* g_audio = nullptr;
float clamp01(float v) {
    // NaN is the one value unequal to itself; std::clamp would pass it through, so it becomes 0
    // here.
    return v != v ? 0.f : std::clamp(v, 0.f, 1.f);
}
} // namespace

AudioEngine* AudioEngine::getInstance() {
    // After destroyInstance this builds a new engine, with full volumes and no device opener set.
    if (!g_audio) g_audio = new AudioEngine();
    return g_audio;
}

void AudioEngine::destroyInstance() {
    delete g_audio;
    g_audio = nullptr;
}

AudioBackend* AudioEngine::backend() const {
    if (!_backend) {
        // Calling an empty std::function throws, hence the test before the call.
        std::unique_ptr<AudioBackend> device = _openDevice ? _openDevice() : nullptr;
        if (device) {
            _backend = std::move(device);
            _backend->setMusicVolume(_musicVolume);
            _backend->setEffectsVolume(_effectsVolume);
        } else {
            if (_openDevice) log::warn("audio", "no sound device; sounds are recorded, not played");
            auto rec = std::make_unique<RecordingAudioBackend>();
            // The plain pointer is taken before the move empties rec; _backend owns the recorder.
            _recording = rec.get();
            _backend = std::move(rec);
        }
    }
    return _backend.get();
}

void AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    _backend = std::move(backend);
    // The assignment above destroyed any recorder in use, so the pointer to it must go too.
    _recording = nullptr;
    _backend->setMusicVolume(_musicVolume);
    _backend->setEffectsVolume(_effectsVolume);
}

RecordingAudioBackend* AudioEngine::useRecordingBackend() {
    auto rec = std::make_unique<RecordingAudioBackend>();
    _recording = rec.get();
    _backend = std::move(rec);
    return _recording;
}

void AudioEngine::preloadBackgroundMusic(const char* file) {
    if (file && *file) backend()->preloadMusic(file);
}

void AudioEngine::playBackgroundMusic(const char* file, bool loop) {
    if (file && *file) backend()->playMusic(file, loop, _musicVolume);
}

void AudioEngine::stopBackgroundMusic(bool) {
    backend()->stopMusic();
}
void AudioEngine::pauseBackgroundMusic() {
    backend()->pauseMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    backend()->resumeMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() const {
    return backend()->isMusicPlaying();
}

unsigned AudioEngine::playEffect(const char* file, bool loop) {
    if (!file || !*file) return 0;
    unsigned id = _nextEffectId++;
    // Id 0 means that nothing was played, so when the counter wraps round it skips to 1.
    if (_nextEffectId == 0) _nextEffectId = 1;
    // Named through a kept buffer: an effect played again allocates nothing.
    _effectName.assign(file);
    backend()->playEffect(id, _effectName, loop, _effectsVolume);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    backend()->stopEffect(id);
}
void AudioEngine::pauseEffect(unsigned id) {
    backend()->pauseEffect(id);
}
void AudioEngine::resumeEffect(unsigned id) {
    backend()->resumeEffect(id);
}
void AudioEngine::stopAllEffects() {
    backend()->stopAllEffects();
}

void AudioEngine::preloadEffect(const char* file) {
    if (file && *file) backend()->preloadEffect(file);
}

void AudioEngine::unloadEffect(const char* file) {
    if (file && *file) backend()->unloadEffect(file);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Stored before backend() is called: if that call opens the device, it already starts at the
    // new volume.
    _musicVolume = clamp01(volume);
    backend()->setMusicVolume(_musicVolume);
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clamp01(volume);
    backend()->setEffectsVolume(_effectsVolume);
}

} // namespace engine
