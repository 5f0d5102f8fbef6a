#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

// The sound effects' own mix, added onto a stream that already holds the music: every playing
// effect is summed at full width, then a peak limiter turns the whole stream down where the sum
// would pass its ceiling, so a pile-up of pickups and hits on the music grows no louder instead of
// clipping. One sound plays in at most kCopiesPerSound voices: a further play restarts its oldest.
// Interleaved 16-bit stereo throughout. Plays and stops come from the main loop, mix() from the
// sound device's thread; each call takes the lock.
class EffectMix {
public:
    // A decoded sound: interleaved stereo 16-bit frames, owned by the caller and kept alive while
    // any voice plays it (stopSound before freeing it).
    struct Sound {
        const std::int16_t* samples = nullptr;
        std::size_t frames = 0;
    };

    // The highest sample the limiter lets through: about 1 dB under full scale.
    static constexpr int kCeiling = 29000;
    static constexpr int kCopiesPerSound = 4;
    // Every effect plays at this share of its recorded level: room for a few at once on the music.
    static constexpr float kEffectGain = 0.7f;

    EffectMix() = default;
    EffectMix(const EffectMix&) = delete;
    EffectMix& operator=(const EffectMix&) = delete;

    // Starts the sound as voice id at the volume (0..1). Nothing for an empty sound.
    void play(unsigned id, const Sound& sound, bool loop, float volume);
    void stop(unsigned id);
    void pause(unsigned id);
    void resume(unsigned id);
    void stopAll();
    // Stops every voice playing that sound's samples.
    void stopSound(const std::int16_t* samples);
    // Sets the volume of every voice and of later plays' default.
    void setVolume(float volume);
    bool isPlaying(unsigned id) const;
    std::size_t voiceCount() const;

    // Adds the voices to the frames of stream (which may hold music) and limits the sum.
    void mix(std::int16_t* stream, std::size_t frames);

private:
    struct Voice {
        unsigned id = 0;
        Sound sound;
        std::size_t at = 0; // next frame
        bool loop = false;
        bool paused = false;
        float volume = 1.f;
        std::uint64_t started = 0;
    };

    mutable std::mutex _lock;
    std::vector<Voice> _voices;
    std::vector<std::int32_t> _sum;
    std::uint64_t _plays = 0;
    // The limiter's gain, carried from one buffer to the next.
    float _gain = 1.f;
};

} // namespace engine
