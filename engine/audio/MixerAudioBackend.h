#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace engine {

// Plays through SDL2_mixer. create() answers null when no sound device can be opened.
class MixerAudioBackend : public AudioBackend {
public:
    static std::unique_ptr<AudioBackend> create();
    ~MixerAudioBackend() override;

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop, float volume) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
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
    MixerAudioBackend() = default;
    Mix_Music* music(const std::string& file);
    Mix_Chunk* chunk(const std::string& file);
    int channelOf(unsigned id) const;

    std::map<std::string, Mix_Music*> _music;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::map<int, unsigned> _channelIds; // channel -> effect id playing there
    float _effectsVolume = 1.f;
};

} // namespace engine
