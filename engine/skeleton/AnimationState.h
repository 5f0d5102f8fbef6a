#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

class AnimationState;

enum class AnimationEventType { Event, Complete };

// Called for an event fired on a track (event set, loopCount 0) and for a completed pass of a
// track's animation (event null, loopCount the number of passes done so far).
using AnimationStateListener =
    std::function<void(AnimationState* state, int trackIndex, AnimationEventType type,
                       const SkeletonEvent* event, int loopCount)>;

// One animation playing (or queued) on a track. Owned by the state; a pointer stays valid until
// the next update after the entry was replaced or cleared.
struct TrackEntry {
    SkeletonAnimation* animation = nullptr;
    bool loop = false;
    float delay = 0.f;     // seconds of the previous entry's time before this one starts
    float time = 0.f;      // seconds played
    float lastTime = -1.f; // time at the end of the last delivery; -1 before the first
    float endTime = 0.f;   // the animation's duration
    float timeScale = 1.f;
    float mixTime = 0.f, mixDuration = 0.f;
    TrackEntry* next = nullptr;     // queued after this one
    TrackEntry* previous = nullptr; // being mixed out
    AnimationStateListener listener;
};

// Tracks of animations applied to a skeleton, in track order. One frame is: update(dt), then
// wy_spAnimationState_apply (pose and collect events), the skeleton's world transforms, then
// wy_spAnimationState_eventTrigger (deliver). Listeners may set, add or clear animations.
class AnimationState {
public:
    // The data must outlive the state (skeleton nodes retain it).
    explicit AnimationState(SkeletonData* data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Advances every track by delta seconds (times the state's and the entries' time scales) and
    // starts queued entries whose delay has passed.
    void update(float delta);
    // Poses the skeleton from the tracks and collects the events fired since the last delivery;
    // answers how many were collected. Nothing is delivered.
    int apply(Skeleton& skeleton);
    // Delivers, track by track, the first count collected events and then each track's completion.
    // A listener that replaces or clears a track's entry ends that track's delivery for the frame.
    void eventTrigger(int count);

    // Replaces the track's animation at once (queued ones are dropped). Null for an unknown name
    // or a track out of range (nothing changes).
    TrackEntry* setAnimationByName(int trackIndex, const std::string& name, bool loop);
    TrackEntry* setAnimation(int trackIndex, SkeletonAnimation* animation, bool loop);
    // Queues after the track's last entry; a delay <= 0 starts it when that entry ends (less the mix).
    TrackEntry* addAnimationByName(int trackIndex, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int trackIndex, SkeletonAnimation* animation, bool loop, float delay);
    TrackEntry* getCurrent(int trackIndex) const;
    void clearTrack(int trackIndex);
    void clearTracks();

    // Crossfade seconds between two animations (by name), and for every other pair.
    void setMix(const std::string& from, const std::string& to, float duration);
    void setDefaultMix(float duration) { _defaultMix = duration; }
    float getMix(const SkeletonAnimation* from, const SkeletonAnimation* to) const;

    void setListener(AnimationStateListener listener) { _listener = std::move(listener); }
    float timeScale = 1.f;

    // Tracks above this index are refused.
    static constexpr int kMaxTracks = 64;

private:
    void setCurrent(int index, TrackEntry* entry);
    void dispose(TrackEntry* entry);
    void disposeNext(TrackEntry* entry);
    void freeDisposed();
    // A disposed entry made new again, or a new one.
    TrackEntry* newEntry();
    static constexpr std::size_t kSpareEntries = 4;

    SkeletonData* _data;
    std::vector<TrackEntry*> _tracks;
    std::vector<std::pair<int, SkeletonEvent>> _events;
    std::vector<TrackEntry*> _disposed;
    std::vector<TrackEntry*> _spareEntries;
    std::map<std::pair<std::string, std::string>, float> _mixes;
    float _defaultMix = 0.f;
    AnimationStateListener _listener;
    int _delivering = 0;
};

// The per-frame pose step: AnimationState::apply.
int wy_spAnimationState_apply(AnimationState* state, Skeleton* skeleton);
// The per-frame delivery step: AnimationState::eventTrigger.
void wy_spAnimationState_eventTrigger(AnimationState* state, int count);

} // namespace engine
