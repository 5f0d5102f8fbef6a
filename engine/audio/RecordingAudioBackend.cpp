/*
 * Appends each call to a list in call order and imitates the music state with two flags. No sound
 * is played and no file is looked up, so any name counts as playable. Since nothing ends by
 * itself, music played without looping counts as playing until it is paused or stopped.
 */
#include "engine/audio/AudioEngine.h"

namespace engine {

void RecordingAudioBackend::add(const char* op, const std::string& file, float volume, bool loop,
                                unsigned id) {
    // The braces fill AudioCall by position, so their order must follow the struct's fields.
    _calls.push_back(AudioCall{op, file, volume, loop, id});
}

std::size_t RecordingAudioBackend::count(const std::string& op, const std::string& file) const {
    std::size_t n = 0;
    for (const AudioCall& c : _calls) {
        // An empty file matches every call with this op: after plays of two different files,
        // count("playEffect") gives 2.
        if (c.op == op && (file.empty() || c.file == file)) ++n;
    }
    return n;
}

void RecordingAudioBackend::preloadMusic(const std::string& file) {
    add("preloadMusic", file);
}
void RecordingAudioBackend::playMusic(const std::string& file, bool loop, float volume) {
    _musicPlaying = true;
    // Without this, music started after a pause would still be reported as not playing.
    _musicPaused = false;
    add("playMusic", file, volume, loop);
}
void RecordingAudioBackend::stopMusic() {
    _musicPlaying = false;
    _musicPaused = false;
    add("stopMusic");
}
void RecordingAudioBackend::pauseMusic() {
    // A pause with no music leaves the flag alone, but the call is kept all the same.
    if (_musicPlaying) _musicPaused = true;
    add("pauseMusic");
}
void RecordingAudioBackend::resumeMusic() {
    // _musicPlaying is left as it is, so a resume after stopMusic() does not bring the music back.
    _musicPaused = false;
    add("resumeMusic");
}
void RecordingAudioBackend::setMusicVolume(float volume) {
    add("setMusicVolume", std::string(), volume);
}
void RecordingAudioBackend::playEffect(unsigned id, const std::string& file, bool loop, float volume) {
    add("playEffect", file, volume, loop, id);
}
void RecordingAudioBackend::stopEffect(unsigned id) {
    add("stopEffect", std::string(), 0.f, false, id);
}
void RecordingAudioBackend::pauseEffect(unsigned id) {
    add("pauseEffect", std::string(), 0.f, false, id);
}
void RecordingAudioBackend::resumeEffect(unsigned id) {
    add("resumeEffect", std::string(), 0.f, false, id);
}
void RecordingAudioBackend::stopAllEffects() {
    add("stopAllEffects");
}
void RecordingAudioBackend::preloadEffect(const std::string& file) {
    add("preloadEffect", file);
}
void RecordingAudioBackend::unloadEffect(const std::string& file) {
    add("unloadEffect", file);
}
void RecordingAudioBackend::setEffectsVolume(float volume) {
    add("setEffectsVolume", std::string(), volume);
}

} // namespace engine
