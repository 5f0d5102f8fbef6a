#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/EffectMix.h"

// These forward declarations spare includers the SDL headers. They must agree with SDL_mixer.h,
// which the implementation includes as well.
typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace engine {

// Plays through SDL2_mixer: the music on its music stream, the effects through our own mix (EffectMix)
// added after it, which limits the sum instead of clipping it. create() answers null when no sound
// device can be opened.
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
    static void postMix(void* backend, unsigned char* stream, int bytes);

    std::map<std::string, Mix_Music*> _music;
    std::map<std::string, Mix_Chunk*> _chunks;
    EffectMix _effects;
};

} // namespace engine
