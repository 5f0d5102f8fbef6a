/*
 * Plays music through SDL_mixer and effects through its own EffectMix, which SDL_mixer calls after
 * mixing each buffer. create() opens the device and hooks up that callback; the destructor unhooks
 * it before freeing anything. Loaded music and chunks are cached by the name the game passes and
 * belong to this object, while effect voices only point into the chunks' samples. A chunk's voices
 * must therefore stop before the chunk is freed.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
int toMixVolume(float v) {
    // Adding a half rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 + 0.5, cut
    // to 90.
    return int(v * MIX_MAX_VOLUME + 0.5f);
}

bool exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Opening the device on a machine without one makes the sound libraries print pages of
// errors; look for a device or a sound server first. An explicit driver choice is trusted.
bool soundDeviceLikely() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (exists("/dev/snd/controlC0") || exists("/dev/dsp")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The variable may be unset, and a std::string cannot be built from null.
    if (runtime) {
        std::string dir = runtime;
        if (exists(dir + "/pulse/native") || exists(dir + "/pipewire-0")) return true;
    }
    return false;
}
} // namespace

std::unique_ptr<AudioBackend> MixerAudioBackend::create() {
    if (!soundDeviceLikely()) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // A buffer of 1024 frames at 44100 Hz lasts about 23 ms, which bounds how soon a new effect
    // can be heard.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Each failure from here on undoes what was opened so far, because no object exists yet
        // whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The effects mix expects 16-bit stereo, which the device was opened for.
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Mix_QuerySpec answers 0 on failure. The format must be in the machine's own byte order,
    // since postMix reads the stream as plain int16_t.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS || channels != 2) {
        log::warnOnce("audio", "the sound device does not take 16-bit stereo; no sound");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    // SDL_mixer keeps this raw pointer and uses it from the audio thread, so the object must stay
    // at its address until the destructor removes the callback.
    Mix_SetPostMix(&MixerAudioBackend::postMix, backend.get());
    return backend;
}

void MixerAudioBackend::postMix(void* backend, unsigned char* stream, int bytes) {
    auto* self = static_cast<MixerAudioBackend*>(backend);
    // A frame is two channels of two bytes: 4096 bytes make 1024 frames.
    self->_effects.mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 4);
}

MixerAudioBackend::~MixerAudioBackend() {
    // The callback goes first, so the audio thread no longer enters _effects while the rest is
    // torn down.
    Mix_SetPostMix(nullptr, nullptr);
    _effects.stopAll();
    Mix_HaltMusic();
    // The chunks and music are freed while the mixer is still open, and only after nothing plays
    // them.
    for (auto& kv : _chunks)
        Mix_FreeChunk(kv.second);
    for (auto& kv : _music)
        Mix_FreeMusic(kv.second);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* MixerAudioBackend::music(const std::string& file) {
    auto it = _music.find(file);
    if (it != _music.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    Mix_Music* m = full.empty() ? nullptr : Mix_LoadMUS(full.c_str());
    // A failure is not cached: a later call looks for the file again, though the warning is given
    // once.
    if (!m) {
        log::warnOnce("audio", "cannot load music %s", file.c_str());
        return nullptr;
    }
    _music[file] = m;
    return m;
}

Mix_Chunk* MixerAudioBackend::chunk(const std::string& file) {
    auto it = _chunks.find(file);
    if (it != _chunks.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    // Mix_LoadWAV converts to the device's format, so the samples are already the 16-bit stereo
    // that EffectMix reads.
    Mix_Chunk* c = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
    if (!c) {
        log::warnOnce("audio", "cannot load effect %s", file.c_str());
        return nullptr;
    }
    _chunks[file] = c;
    return c;
}

void MixerAudioBackend::preloadMusic(const std::string& file) {
    music(file);
}

void MixerAudioBackend::playMusic(const std::string& file, bool loop, float volume) {
    Mix_Music* m = music(file);
    if (!m) return;
    Mix_VolumeMusic(toMixVolume(volume));
    // SDL_mixer takes -1 as endless and 1 as a single pass.
    Mix_PlayMusic(m, loop ? -1 : 1);
}

void MixerAudioBackend::stopMusic() {
    Mix_HaltMusic();
}
void MixerAudioBackend::pauseMusic() {
    Mix_PauseMusic();
}
void MixerAudioBackend::resumeMusic() {
    Mix_ResumeMusic();
}
bool MixerAudioBackend::isMusicPlaying() const {
    // Paused music still counts as playing for Mix_PlayingMusic, hence the second test.
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}
void MixerAudioBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(toMixVolume(volume));
}

void MixerAudioBackend::playEffect(unsigned id, const std::string& file, bool loop, float volume) {
    Mix_Chunk* c = chunk(file);
    // Without a chunk no voice starts, and later calls with this id find nothing to act on.
    if (!c) return;
    EffectMix::Sound sound;
    sound.samples = reinterpret_cast<const std::int16_t*>(c->abuf);
    // alen counts bytes, four to a stereo frame.
    sound.frames = c->alen / 4;
    _effects.play(id, sound, loop, volume);
}

void MixerAudioBackend::stopEffect(unsigned id) {
    _effects.stop(id);
}
void MixerAudioBackend::pauseEffect(unsigned id) {
    _effects.pause(id);
}
void MixerAudioBackend::resumeEffect(unsigned id) {
    _effects.resume(id);
}
void MixerAudioBackend::stopAllEffects() {
    _effects.stopAll();
}
void MixerAudioBackend::preloadEffect(const std::string& file) {
    chunk(file);
}

void MixerAudioBackend::unloadEffect(const std::string& file) {
    auto it = _chunks.find(file);
    // An effect that was never loaded, or is already unloaded, needs nothing.
    if (it == _chunks.end()) return;
    // A chunk must not be freed while a voice still plays it.
    _effects.stopSound(reinterpret_cast<const std::int16_t*>(it->second->abuf));
    Mix_FreeChunk(it->second);
    // With the entry gone, the next play or preload reads the file again instead of finding a
    // freed chunk.
    _chunks.erase(it);
}

void MixerAudioBackend::setEffectsVolume(float volume) {
    _effects.setVolume(volume);
}

} // namespace engine
