#pragma once

#include <deque>
#include <string>

#include "engine/base/Ref.h"

// One entry of the music stack.
struct MusicHandler {
    std::string name;
    int priority = 0;
};

// The game's single access to the audio service: music and effect volumes, effects, and
// background music as a stack of tracks. Created on first use from the saved volumes.
class WySound : public engine::Ref {
public:
    static WySound* getInstance();
    // Ends the instance and what it holds; the next call makes a new one. For tests that run many
    // cases in one process.
    static void destroyInstance();

    // Empty stack; volumes from the save, applied to the audio service.
    bool init();

    // Stores the volume (0..1) and applies it to the service.
    void setMusicVolume(float volume);
    float getMusicVolume() const { return _musicVolume; }
    void setEffectVolume(float volume);
    float getEffectVolume() const { return _effectVolume; }

    // Silences (true) or restores the stored volume (false) at the service; the stored volume stays.
    void setIsMusicMute(bool mute);
    void setIsEffectMute(bool mute);
    // Both of the above.
    void setIsMute(bool mute);
    bool getIsMute() const { return _isMute; }
    bool getIsMusicMute() const { return _isMusicMute; }
    bool getIsEffectMute() const { return _isEffectMute; }

    // Plays an effect and answers its id; answers -1 and plays nothing when the effect volume is 0.
    int playEffect(const char* file, bool loop);
    void stopEffectWithId(int id);
    void stopAllEffects();
    void loadEffects(const char* file);
    void unLoadEffects(const char* file);
    // Preloads every file of a list ended by a null entry.
    void preloadEffects(const char* first, ...);
    void loadMusic(const char* file);

    // Pushes a track and plays it; the same track as the top keeps playing. Answers true.
    bool pushMusic(const char* file, int priority);
    // Drops the top track and plays the one below from its start (or stops all music).
    void popMusic();
    // Plays the top track again from its start; nothing on an empty stack.
    void resumeMusic();
    // Stops the music; the stack stays, so resumeMusic can start it again.
    void stopMusic();
    // Stops the current music and plays the file, looping.
    void _playMusic(const char* file);

    // The stack, bottom first.
    const std::deque<MusicHandler*>& getMusicStack() const { return _musicStack; }

    ~WySound() override;

private:
    WySound() = default;

    static WySound* _shared;
    bool _isMute = false;
    bool _isMusicMute = false;
    bool _isEffectMute = false;
    float _musicVolume = 0.f;
    float _effectVolume = 0.f;
    std::deque<MusicHandler*> _musicStack;
};
