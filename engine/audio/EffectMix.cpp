/*
 * Keeps a list of playing voices and adds them to the device's stream on request. The calls that
 * change voices and mix() share one lock, so a voice never changes in the middle of a buffer.
 * mix() first sums music and voices in 32 bits, then drops finished voices, then scales the sum
 * back into 16 bits with a gain that carries over between buffers.
 */
#include "engine/audio/EffectMix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// The limiter lets its gain back up by this factor per frame: from half to full in about 60 ms.
constexpr float kRelease = 1.00026f;

float clampVolume(float v) {
    // NaN comes out as 0, because max keeps its first argument when the comparison fails.
    return std::min(1.f, std::max(0.f, v));
}

} // namespace

void EffectMix::play(unsigned id, const Sound& sound, bool loop, float volume) {
    // An empty looping voice would never reach the end that removes it, so it is not let in.
    if (!sound.samples || sound.frames == 0) return;
    std::lock_guard<std::mutex> hold(_lock);
    Voice voice;
    voice.id = id;
    voice.sound = sound;
    voice.loop = loop;
    voice.volume = clampVolume(volume);
    // A rising number per play; the smallest among the copies marks the oldest.
    voice.started = ++_plays;
    // A burst of one sound gains nothing past a few copies but loudness: the oldest starts over.
    Voice* oldest = nullptr;
    int copies = 0;
    for (Voice& v : _voices) {
        // Copies are matched by their sample pointer, not by id; paused ones count as well.
        if (v.sound.samples != sound.samples) continue;
        ++copies;
        if (!oldest || v.started < oldest->started) oldest = &v;
    }
    // With four copies playing, a fifth play takes over the oldest one's slot, and the replaced id
    // no longer matches a voice.
    if (oldest && copies >= kCopiesPerSound) {
        *oldest = voice;
        return;
    }
    _voices.push_back(voice);
}

void EffectMix::stop(unsigned id) {
    std::lock_guard<std::mutex> hold(_lock);
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(), [id](const Voice& v) { return v.id == id; }),
                  _voices.end());
}

void EffectMix::pause(unsigned id) {
    std::lock_guard<std::mutex> hold(_lock);
    for (Voice& v : _voices)
        if (v.id == id) v.paused = true;
}

void EffectMix::resume(unsigned id) {
    std::lock_guard<std::mutex> hold(_lock);
    for (Voice& v : _voices)
        if (v.id == id) v.paused = false;
}

void EffectMix::stopAll() {
    std::lock_guard<std::mutex> hold(_lock);
    _voices.clear();
}

void EffectMix::stopSound(const std::int16_t* samples) {
    // Taking the lock waits for a running mix(), so once this returns no voice reads the samples.
    std::lock_guard<std::mutex> hold(_lock);
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(),
                                 [samples](const Voice& v) { return v.sound.samples == samples; }),
                  _voices.end());
}

void EffectMix::setVolume(float volume) {
    std::lock_guard<std::mutex> hold(_lock);
    for (Voice& v : _voices)
        v.volume = clampVolume(volume);
}

bool EffectMix::isPlaying(unsigned id) const {
    std::lock_guard<std::mutex> hold(_lock);
    // A paused voice still counts as playing, since it stays in the list.
    for (const Voice& v : _voices)
        if (v.id == id) return true;
    return false;
}

std::size_t EffectMix::voiceCount() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _voices.size();
}

void EffectMix::mix(std::int16_t* stream, std::size_t frames) {
    if (!stream || frames == 0) return;
    std::lock_guard<std::mutex> hold(_lock);
    const std::size_t n = 2 * frames;
    _sum.assign(stream, stream + n);
    for (Voice& v : _voices) {
        // A paused voice keeps its position and goes on from there after resume.
        if (v.paused) continue;
        const float gain = v.volume * kEffectGain;
        for (std::size_t f = 0; f < frames && v.at < v.sound.frames; ++f) {
            const std::int16_t* s = v.sound.samples + 2 * v.at;
            _sum[2 * f] += static_cast<std::int32_t>(std::lround(gain * s[0]));
            _sum[2 * f + 1] += static_cast<std::int32_t>(std::lround(gain * s[1]));
            // A loop wraps in the middle of the buffer, so the next frame follows without a gap.
            if (++v.at == v.sound.frames && v.loop) v.at = 0;
        }
    }
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(),
                                 [](const Voice& v) { return !v.loop && v.at >= v.sound.frames; }),
                  _voices.end());
    // The gain drops at once to hold a peak at the ceiling and creeps back after it.
    for (std::size_t f = 0; f < frames; ++f) {
        const std::int32_t left = _sum[2 * f];
        const std::int32_t right = _sum[2 * f + 1];
        // One gain from the louder side serves both, which keeps the stereo balance.
        const float peak = static_cast<float>(std::max(std::abs(left), std::abs(right)));
        _gain = std::min(1.f, _gain * kRelease);
        // Music at 20000 plus an effect adding 14000 gives 34000; the gain falls to 29000 / 34000,
        // about 0.853, and the sample leaves at 29000.
        if (peak * _gain > kCeiling) _gain = kCeiling / peak;
        stream[2 * f] = static_cast<std::int16_t>(std::lround(left * _gain));
        stream[2 * f + 1] = static_cast<std::int16_t>(std::lround(right * _gain));
    }
}

} // namespace engine
