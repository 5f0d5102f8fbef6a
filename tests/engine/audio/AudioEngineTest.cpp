/*
 * Drives the engine's audio singleton against a recording backend, so playback is checked from
 * logged calls rather than sound. One test plays, pauses and stops music and effects, then reads
 * back the log with the volume stored in each entry. The other feeds out-of-range volumes through
 * the setters and getters. Both fetch the instance, switch to the recording backend before doing
 * anything else, and destroy the instance at the end.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

TEST(AudioEngine, RecordsEveryCallWithTheVolumeInForce) {
    AudioEngine* a = AudioEngine::getInstance();
    RecordingAudioBackend* rec = a->useRecordingBackend();
    a->setBackgroundMusicVolume(0.5f);
    a->playBackgroundMusic("music/bg.mp3", true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->stopBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());

    a->setEffectsVolume(0.f);
    unsigned first = a->playEffect("sound/buttonClick.wav");
    a->setEffectsVolume(0.8f);
    unsigned second = a->playEffect("sound/buttonClick.wav", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // An empty path starts nothing and yields 0, the id that the real effects above must differ
    // from.
    EXPECT_EQ(a->playEffect(""), 0u);
    a->stopEffect(second);

    EXPECT_EQ(rec->count("playEffect", "sound/buttonClick.wav"), 2u);
    EXPECT_EQ(rec->count("playMusic"), 1u);
    const std::vector<AudioCall>& calls = rec->getCalls();
    // Returns a copy of the first matching entry, or a default AudioCall when there is none. That
    // is why the stopEffect check below compares op itself: it fails if the call was not logged.
    auto find = [&](const std::string& op, unsigned id) {
        for (const AudioCall& c : calls)
            if (c.op == op && c.id == id) return c;
        return AudioCall{};
    };
    EXPECT_EQ(find("playEffect", first).volume, 0.f);
    EXPECT_FLOAT_EQ(find("playEffect", second).volume, 0.8f);
    EXPECT_TRUE(find("playEffect", second).loop);
    EXPECT_EQ(find("stopEffect", second).op, "stopEffect");
    for (const AudioCall& c : calls) {
        if (c.op == "playMusic") {
            EXPECT_FLOAT_EQ(c.volume, 0.5f);
        }
    }
    AudioEngine::destroyInstance();
}

TEST(AudioEngine, VolumesAreClamped) {
    AudioEngine* a = AudioEngine::getInstance();
    a->useRecordingBackend();
    // NaN compares false with everything, so a clamp built from plain comparisons can let it
    // through; here it must come out as 0.
    struct Case {
        float in, out;
    } cases[] = {{-1.f, 0.f}, {0.25f, 0.25f}, {3.f, 1.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    for (const Case& c : cases) {
        a->setEffectsVolume(c.in);
        a->setBackgroundMusicVolume(c.in);
        EXPECT_EQ(a->getEffectsVolume(), c.out) << c.in;
        EXPECT_EQ(a->getBackgroundMusicVolume(), c.out) << c.in;
    }
    AudioEngine::destroyInstance();
}
