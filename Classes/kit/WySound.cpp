/*
 * Passes volumes, effects and background music on to the audio engine and remembers what the
 * engine is not asked for: the chosen volumes, the mute flags and the stack of tracks. pushMusic
 * and popMusic change the stack and let _playMusic start whatever is then on top. The stack owns
 * its MusicHandler objects, so removing an entry also means deleting it.
 */
#include "kit/WySound.h"

#include <cstdarg>

#include "data/GamePersistence.h"
#include "engine/audio/AudioEngine.h"

namespace {
engine::AudioEngine* audio() {
    return engine::AudioEngine::getInstance();
}
} // namespace

WySound* WySound::_shared = nullptr;

WySound* WySound::getInstance() {
    if (!_shared) {
        _shared = new WySound();
        _shared->init();
    }
    return _shared;
}

void WySound::destroyInstance() {
    if (_shared) _shared->release();
    _shared = nullptr;
}

WySound::~WySound() {
    for (MusicHandler* handler : _musicStack)
        delete handler;
    _musicStack.clear();
}

bool WySound::init() {
    // The deque holds raw pointers, so the handlers are deleted before clear drops them; this lets
    // init run again on a filled stack.
    for (MusicHandler* handler : _musicStack)
        delete handler;
    _musicStack.clear();
    _musicVolume = GamePersistence::getInstance()->getMusicVolume();
    _effectVolume = GamePersistence::getInstance()->getSoundVolume();
    setMusicVolume(_musicVolume);
    setEffectVolume(_effectVolume);
    return true;
}

void WySound::setMusicVolume(float volume) {
    _musicVolume = volume;
    audio()->setBackgroundMusicVolume(volume);
}

void WySound::setEffectVolume(float volume) {
    _effectVolume = volume;
    audio()->setEffectsVolume(volume);
}

void WySound::setIsMusicMute(bool mute) {
    _isMusicMute = mute;
    // Muting sends 0 without touching _musicVolume: with a volume of 0.7, mute sends 0 and unmute
    // sends 0.7 again.
    audio()->setBackgroundMusicVolume(mute ? 0.f : _musicVolume);
}

void WySound::setIsEffectMute(bool mute) {
    _isEffectMute = mute;
    audio()->setEffectsVolume(mute ? 0.f : _effectVolume);
}

void WySound::setIsMute(bool mute) {
    _isMute = mute;
    setIsMusicMute(mute);
    setIsEffectMute(mute);
}

int WySound::playEffect(const char* file, bool loop) {
    // A zero volume means the player switched effects off: do not even start them.
    if (_effectVolume == 0.f || !file) return -1;
    // The engine's unsigned id is returned as int to leave room for -1; stopEffectWithId casts it
    // back.
    return static_cast<int>(audio()->playEffect(file, loop));
}

void WySound::stopEffectWithId(int id) {
    audio()->stopEffect(static_cast<unsigned>(id));
}

void WySound::stopAllEffects() {
    audio()->stopAllEffects();
}

void WySound::loadEffects(const char* file) {
    if (file) audio()->preloadEffect(file);
}

void WySound::unLoadEffects(const char* file) {
    if (file) audio()->unloadEffect(file);
}

// The list must end with a null const char*, since va_arg reads each entry as that type and
// nothing else stops the loop. A null first entry loads nothing.
void WySound::preloadEffects(const char* first, ...) {
    va_list args;
    va_start(args, first);
    for (const char* file = first; file; file = va_arg(args, const char*))
        loadEffects(file);
    va_end(args);
}

void WySound::loadMusic(const char* file) {
    if (file) audio()->preloadBackgroundMusic(file);
}

bool WySound::pushMusic(const char* file, int priority) {
    if (!file) return false;
    // Only the top is compared: on a stack A, B, pushing B changes nothing, while pushing A gives
    // A, B, A.
    if (!_musicStack.empty() && _musicStack.back()->name == file) return true;
    auto* handler = new MusicHandler();
    handler->name = file;
    // The priority is only stored; order in the stack comes from the pushes alone.
    handler->priority = priority;
    _musicStack.push_back(handler);
    _playMusic(file);
    return true;
}

void WySound::popMusic() {
    if (_musicStack.empty()) return;
    // This stop matters when the last track goes, because _playMusic, which also stops the music,
    // is then not called.
    audio()->stopBackgroundMusic(false);
    delete _musicStack.back();
    _musicStack.pop_back();
    if (!_musicStack.empty()) _playMusic(_musicStack.back()->name.c_str());
}

void WySound::resumeMusic() {
    if (_musicStack.empty()) return;
    _playMusic(_musicStack.back()->name.c_str());
}

void WySound::stopMusic() {
    audio()->stopBackgroundMusic(false);
}

void WySound::_playMusic(const char* file) {
    audio()->stopBackgroundMusic(false);
    audio()->playBackgroundMusic(file, true);
}
