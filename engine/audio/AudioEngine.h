#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What an audio backend does. Files are asset names as the game passes them; volumes 0..1.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const std::string& file) = 0;
    virtual void playMusic(const std::string& file, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    // Answers the id given by the engine for this play.
    virtual void playEffect(unsigned id, const std::string& file, bool loop, float volume) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// One call the recording backend kept.
struct AudioCall {
    std::string op; // "playMusic", "stopMusic", "playEffect", "setEffectsVolume", ...
    std::string file;
    float volume = 0.f; // the volume in force for plays, the new one for volume changes
    bool loop = false;
    unsigned id = 0;
};

// Keeps every call instead of playing (tests, machines without a sound device).
class RecordingAudioBackend : public AudioBackend {
public:
    const std::vector<AudioCall>& getCalls() const { return _calls; }
    void clearCalls() { _calls.clear(); }
    // Calls with this op (and file, when given).
    std::size_t count(const std::string& op, const std::string& file = std::string()) const;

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
    void add(const char* op, const std::string& file = std::string(), float volume = 0.f, bool loop = false,
             unsigned id = 0);
    std::vector<AudioCall> _calls;
    bool _musicPlaying = false;
    bool _musicPaused = false;
};

// The audio service: background music and sound effects. Main loop only. The first use opens the
// sound device the host named (SDL2_mixer's, for a window); when that finds no device, the recording
// backend takes over with one line on stderr. A program that names none (tests, a headless run)
// records silently; a browser's host hands over its own backend first.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Drops the instance and its backend (tests).
    static void destroyInstance();

    // Switches to a fresh recording backend and answers it (tests). Volumes are kept.
    RecordingAudioBackend* useRecordingBackend();
    // Plays through this backend from now on (a host's own sound); the volumes in force are applied.
    void useBackend(std::unique_ptr<AudioBackend> backend);
    // How the first use opens a sound device; the opener answers null when there is none.
    using DeviceOpener = std::function<std::unique_ptr<AudioBackend>()>;
    void setDeviceOpener(DeviceOpener opener) { _openDevice = std::move(opener); }
    // The recording backend in use, or null when sound is real.
    RecordingAudioBackend* getRecordingBackend() const { return _recording; }

    void preloadBackgroundMusic(const char* file);
    void playBackgroundMusic(const char* file, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    // Answers the effect's id (0 when the file name is empty).
    unsigned playEffect(const char* file, bool loop = false);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(const char* file);
    void unloadEffect(const char* file);

    // Volumes 0..1 (clamped).
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }

private:
    AudioEngine() = default;
    // The backend, opened on first use so that tests choosing the recorder never touch a device.
    AudioBackend* backend() const;
    DeviceOpener _openDevice;
    mutable std::unique_ptr<AudioBackend> _backend;
    mutable RecordingAudioBackend* _recording = nullptr;
    float _musicVolume = 1.f;
    float _effectsVolume = 1.f;
    unsigned _nextEffectId = 1;
    std::string _effectName;
};

} // namespace engine
