/*
 * Tests the music stack, the volumes and the effects of WySound against a recording audio backend.
 * Calls go through the shared sound object to the audio engine, and the tests read back both the
 * engine's state and the recorded list of calls. Together they fix when a track is really started
 * again and which volume settings survive a mute.
 */
#include <gtest/gtest.h>

#include "game/kit/KitTestSupport.h"
#include "kit/WySound.h"

using kit_test::GameHarness;

namespace {
// Keeps the order of the calls, so a test can compare the whole sequence of tracks started.
std::vector<std::string> musicPlays(const engine::RecordingAudioBackend* audio) {
    std::vector<std::string> files;
    for (const engine::AudioCall& call : audio->getCalls())
        if (call.op == "playMusic") files.push_back(call.file);
    return files;
}
} // namespace

TEST(WySoundMusic, StackPlaysTopAndReturnsToThePreviousTrack) {
    GameHarness h;
    WySound* sound = WySound::getInstance();
    EXPECT_TRUE(sound->pushMusic("sound/state_main.mp3", 0));
    // Pushing the track that is already on top succeeds, but neither grows the stack nor starts
    // the music again.
    EXPECT_TRUE(sound->pushMusic("sound/state_main.mp3", 0));
    EXPECT_EQ(sound->getMusicStack().size(), 1u);
    EXPECT_EQ(musicPlays(h.audio()), std::vector<std::string>{"sound/state_main.mp3"});

    sound->pushMusic("sound/other.mp3", 1);
    // The track below is started with a new play call, which is why state_main appears twice in
    // the list.
    sound->popMusic();
    EXPECT_EQ(musicPlays(h.audio()),
              (std::vector<std::string>{"sound/state_main.mp3", "sound/other.mp3", "sound/state_main.mp3"}));
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    // Popping the last entry stops the music and starts nothing, so the number of plays stays at
    // 3.
    sound->popMusic();
    EXPECT_TRUE(sound->getMusicStack().empty());
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_EQ(musicPlays(h.audio()).size(), 3u);

    // Empty stack: both do nothing.
    h.audio()->clearCalls();
    sound->popMusic();
    sound->resumeMusic();
    EXPECT_TRUE(h.audio()->getCalls().empty());
}

TEST(WySoundMusic, StopKeepsTheStackAndResumeRestartsTheTop) {
    GameHarness h;
    WySound* sound = WySound::getInstance();
    sound->pushMusic("sound/state_main.mp3", 0);
    sound->stopMusic();
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_EQ(sound->getMusicStack().size(), 1u);
    // The stack still has its entry, so resuming plays it from a second play call.
    sound->resumeMusic();
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_EQ(musicPlays(h.audio()).size(), 2u);
}

TEST(WySoundVolumes, SavedVolumesMutesAndTheZeroEffectGate) {
    GameHarness h;
    WySound* sound = WySound::getInstance();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // A new player has music and effects on.
    EXPECT_FLOAT_EQ(sound->getMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(sound->getEffectVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.4f);

    // A mute sets the engine's volume to 0 but leaves the saved 0.4 untouched, and unmuting
    // restores the engine from it.
    sound->setIsMusicMute(true);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(sound->getMusicVolume(), 0.4f);
    sound->setIsMusicMute(false);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.4f);

    // The general mute covers effects and music together.
    sound->setIsMute(true);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.f);
    EXPECT_TRUE(sound->getIsMusicMute());
    sound->setIsMute(false);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.f);

    EXPECT_GE(sound->playEffect("sound/eatGold.wav", false), 0);
    // At volume 0 the effect is refused with -1 before it reaches the backend, so the count below
    // stays at the one earlier play.
    sound->setEffectVolume(0.f);
    EXPECT_EQ(sound->playEffect("sound/eatGold.wav", false), -1);
    EXPECT_EQ(h.effectCount("sound/eatGold.wav"), 1u);
}

TEST(WySoundEffects, PreloadListEndsAtTheNullEntry) {
    GameHarness h;
    // The null entry only ends the list and is not itself preloaded: two names give two calls.
    WySound::getInstance()->preloadEffects("sound/a.wav", "sound/b.wav", static_cast<const char*>(nullptr));
    EXPECT_EQ(h.audio()->count("preloadEffect"), 2u);
    EXPECT_EQ(h.audio()->count("preloadEffect", "sound/b.wav"), 1u);
}
