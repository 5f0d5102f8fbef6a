/*
 * Turns the engine's audio calls into calls on the page, which does the playing. File names are
 * resolved to paths first, and a name that resolves to nothing never reaches the page. Two flags
 * keep the music's state on this side, changed only by play, stop, pause and resume, so
 * isMusicPlaying() answers without asking the page.
 */
#include "host/web/WebAudioBackend.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "host/web/WebPage.h"

namespace host {

std::string WebAudioBackend::pathOf(const std::string& file) {
    std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) engine::log::warnOnce("audio", "%s: sound file not found", file.c_str());
    return path;
}

void WebAudioBackend::preloadMusic(const std::string& file) {
    std::string path = pathOf(file);
    if (!path.empty()) swingshot_audio_preload(path.c_str());
}

void WebAudioBackend::playMusic(const std::string& file, bool loop, float volume) {
    std::string path = pathOf(file);
    // Leaves before the flags change: music already playing goes on and is still reported as
    // playing.
    if (path.empty()) return;
    swingshot_audio_play_music(path.c_str(), loop ? 1 : 0, volume);
    _musicPlaying = true;
    _musicPaused = false;
}

void WebAudioBackend::stopMusic() {
    swingshot_audio_stop_music();
    _musicPlaying = false;
    _musicPaused = false;
}

void WebAudioBackend::pauseMusic() {
    // Ignored unless a track was started and not stopped since, so the paused flag is never set
    // without the playing one.
    if (!_musicPlaying) return;
    swingshot_audio_pause_music();
    _musicPaused = true;
}

void WebAudioBackend::resumeMusic() {
    if (!_musicPlaying) return;
    swingshot_audio_resume_music();
    _musicPaused = false;
}

void WebAudioBackend::setMusicVolume(float volume) {
    swingshot_audio_set_music_volume(volume);
}

void WebAudioBackend::playEffect(unsigned id, const std::string& file, bool loop, float volume) {
    std::string path = pathOf(file);
    // Stop, pause and resume convert the id in the same way, so the page sees the same number for
    // the same effect.
    if (!path.empty()) swingshot_audio_play_effect(int(id), path.c_str(), loop ? 1 : 0, volume);
}

void WebAudioBackend::stopEffect(unsigned id) {
    swingshot_audio_stop_effect(int(id));
}

void WebAudioBackend::pauseEffect(unsigned id) {
    swingshot_audio_pause_effect(int(id));
}

void WebAudioBackend::resumeEffect(unsigned id) {
    swingshot_audio_resume_effect(int(id));
}

void WebAudioBackend::stopAllEffects() {
    swingshot_audio_stop_all_effects();
}

void WebAudioBackend::preloadEffect(const std::string& file) {
    std::string path = pathOf(file);
    if (!path.empty()) swingshot_audio_preload(path.c_str());
}

void WebAudioBackend::unloadEffect(const std::string& file) {
    // Looks the name up directly instead of through pathOf(), which would warn about a missing
    // file; here there is simply nothing to unload.
    std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    if (!path.empty()) swingshot_audio_unload(path.c_str());
}

void WebAudioBackend::setEffectsVolume(float volume) {
    swingshot_audio_set_effects_volume(volume);
}

} // namespace host
