#pragma once

#include <string>

#include "engine/audio/AudioEngine.h"

namespace host {

// Sound through the browser's audio: the page decodes the WAV and MP3 files from the packed assets
// and plays them; it starts silent until the first touch or key unlocks audio, as browsers require.
// Names are resolved through the engine's file look-up; a missing file plays nothing.
class WebAudioBackend : public engine::AudioBackend {
public:
    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop, float volume) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return _musicPlaying && !_musicPaused; }
    void setMusicVolume(float volume) override;
    void playEffect(unsigned id, const std::string& file, bool loop, float volume) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;

private:
    // The file system path of an asset name, or empty (reported once) when there is none.
    static std::string pathOf(const std::string& file);

    bool _musicPlaying = false;
    bool _musicPaused = false;
};

} // namespace host
