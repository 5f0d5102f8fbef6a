#include "engine/audio/EffectMix.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using engine::EffectMix;

namespace {

constexpr int kRate = 44100;

// A game effect file as the device plays it: 16-bit stereo at 44.1 kHz.
std::vector<std::int16_t> deviceSound(const std::string& name) {
    const std::string path = std::string(SWINGSHOT_ASSETS_DIR) + "/sound/" + name;
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &length)) return {};
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, kRate);
    std::vector<Uint8> bytes(static_cast<std::size_t>(length) *
                             static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::copy(data, data + length, bytes.begin());
    SDL_FreeWAV(data);
    cvt.buf = bytes.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return {};
    const std::size_t out = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    std::vector<std::int16_t> samples(out / 2);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(samples.size() * 2),
              reinterpret_cast<Uint8*>(samples.data()));
    return samples;
}

EffectMix::Sound soundOf(const std::vector<std::int16_t>& samples) {
    EffectMix::Sound s;
    s.samples = samples.data();
    s.frames = samples.size() / 2;
    return s;
}

// The battle music's level, measured on the game's own mix: a bed peaking at 4480.
void musicBed(std::int16_t* stream, std::size_t frames, std::size_t start) {
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(start + f) / kRate;
        const auto v = static_cast<std::int16_t>(std::lround(4480.0 * std::sin(2 * M_PI * 220.0 * t)));
        stream[2 * f] = v;
        stream[2 * f + 1] = v;
    }
}

int peakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

} // namespace

// A pile-up as a coin shower makes it: a pickup every other frame, hits and shots every fifth of a
// second, on the music; rendered in the device's 1024-frame buffers.
TEST(EffectMix, ABurstOfPickupsAndHitsOnTheMusicNeverReachesFullScale) {
    const std::vector<std::int16_t> pickup = deviceSound("eatGold.wav");
    const std::vector<std::int16_t> hit = deviceSound("3003_hit.wav");
    const std::vector<std::int16_t> shot = deviceSound("3003_fire.wav");
    const std::vector<std::int16_t> obstacle = deviceSound("obstacle_hitted.wav");
    for (const auto* s : {&pickup, &hit, &shot, &obstacle})
        ASSERT_FALSE(s->empty());
    // Without a limit, two pickups on the music would already pass full scale.
    ASSERT_GT(2 * peakOf(pickup) + 4480, 32767);

    EffectMix mix;
    const std::size_t buffer = 1024;
    const std::size_t frames = 3 * kRate;
    const std::size_t perVideoFrame = kRate / 60;
    std::vector<std::int16_t> out;
    std::vector<std::int16_t> stream(2 * buffer);
    unsigned id = 0;
    for (std::size_t at = 0; at < frames; at += buffer) {
        // The game plays its effects between buffers, one video frame's worth at a time.
        for (std::size_t f = at; f < at + buffer; f += perVideoFrame) {
            const std::size_t videoFrame = f / perVideoFrame;
            if (videoFrame % 2 == 0) mix.play(++id, soundOf(pickup), false, 1.f);
            if (videoFrame % 12 == 0) {
                mix.play(++id, soundOf(hit), false, 1.f);
                mix.play(++id, soundOf(shot), false, 1.f);
                mix.play(++id, soundOf(obstacle), false, 1.f);
            }
        }
        musicBed(stream.data(), buffer, at);
        mix.mix(stream.data(), buffer);
        out.insert(out.end(), stream.begin(), stream.end());
    }
    EXPECT_LE(peakOf(out), EffectMix::kCeiling);
    EXPECT_LT(peakOf(out), 32767);
    // It is still loud: the limiter holds the pile-up near its ceiling rather than muting it.
    EXPECT_GT(peakOf(out), EffectMix::kCeiling / 2);
}

TEST(EffectMix, ALoneEffectOnTheMusicIsAddedAtItsLevelUntouched) {
    const std::vector<std::int16_t> pickup = deviceSound("eatGold.wav");
    ASSERT_FALSE(pickup.empty());
    EffectMix mix;
    mix.play(1, soundOf(pickup), false, 0.5f);
    const std::size_t frames = std::min<std::size_t>(1024, pickup.size() / 2);
    std::vector<std::int16_t> stream(2 * frames);
    musicBed(stream.data(), frames, 0);
    const std::vector<std::int16_t> music = stream;
    mix.mix(stream.data(), frames);
    for (std::size_t i = 0; i < stream.size(); ++i)
        ASSERT_EQ(stream[i], music[i] + std::lround(0.5f * EffectMix::kEffectGain * pickup[i])) << i;
}

TEST(EffectMix, VoicesEndLoopStopAndCapTheirCopies) {
    std::vector<std::int16_t> tone(2 * 100, 1000);
    std::vector<std::int16_t> other(2 * 100, 1000);
    EffectMix mix;
    std::vector<std::int16_t> stream(2 * 150);
    for (unsigned id = 1; id <= 6; ++id)
        mix.play(id, soundOf(tone), false, 1.f);
    // A fifth and sixth play of one sound restart its oldest copies.
    EXPECT_EQ(mix.voiceCount(), static_cast<std::size_t>(EffectMix::kCopiesPerSound));
    EXPECT_FALSE(mix.isPlaying(1));
    EXPECT_TRUE(mix.isPlaying(6));
    mix.play(7, soundOf(other), true, 1.f);
    mix.play(8, soundOf(other), false, 1.f);
    mix.pause(8);
    mix.mix(stream.data(), 150);
    // Played out, gone; looping and paused, kept.
    EXPECT_FALSE(mix.isPlaying(6));
    EXPECT_TRUE(mix.isPlaying(7));
    EXPECT_TRUE(mix.isPlaying(8));
    mix.stop(7);
    mix.stopSound(other.data());
    EXPECT_EQ(mix.voiceCount(), 0u);
    // Empty sounds start nothing.
    mix.play(9, EffectMix::Sound(), false, 1.f);
    EXPECT_EQ(mix.voiceCount(), 0u);
}
