/*
 * Plays animations on numbered tracks, each holding a current entry, a queue linked through next
 * and at most one previous entry that is being mixed out. A frame runs in a fixed order: update()
 * advances the clocks and starts queued entries, apply() poses the skeleton and collects events,
 * and eventTrigger() delivers them and moves lastTime up to time. Queued entries wait on lastTime,
 * so they depend on eventTrigger() being called. Entries belong to the state; replaced ones are
 * parked in _disposed and later reused or deleted.
 */
#include "engine/skeleton/AnimationState.h"

#include <cmath>

namespace engine {

AnimationState::AnimationState(SkeletonData* data) : _data(data) {
    _data->retain();
    // Room for what a few animations leave, so playing them allocates nothing after the first.
    _disposed.reserve(kSpareEntries);
    _spareEntries.reserve(kSpareEntries);
}

AnimationState::~AnimationState() {
    auto deleteChain = [](TrackEntry* entry) {
        while (entry) {
            TrackEntry* next = entry->next;
            delete entry;
            entry = next;
        }
    };
    for (TrackEntry* t : _tracks) {
        if (!t) continue;
        // The entry being mixed out hangs on previous, which deleteChain() does not follow, so it
        // needs its own call.
        deleteChain(t->previous);
        deleteChain(t);
    }
    for (TrackEntry* e : _disposed)
        delete e;
    for (TrackEntry* e : _spareEntries)
        delete e;
    _data->release();
}

// Parks the entry and everything queued behind it. Nothing is freed here, so pointers stay
// readable until freeDisposed() runs; an entry's previous is not followed and is left to the
// caller.
void AnimationState::dispose(TrackEntry* entry) {
    while (entry) {
        TrackEntry* next = entry->next;
        entry->next = nullptr;
        _disposed.push_back(entry);
        entry = next;
    }
}

void AnimationState::disposeNext(TrackEntry* entry) {
    dispose(entry->next);
    entry->next = nullptr;
}

void AnimationState::freeDisposed() {
    // Entries replaced during a delivery stay readable until it ends.
    if (_delivering > 0) return;
    for (TrackEntry* e : _disposed) {
        // A few are kept for the next animations: a model that plays one after another (a coin
        // used again, an idle after a hit) then allocates none.
        if (_spareEntries.size() < kSpareEntries) {
            *e = TrackEntry();
            _spareEntries.push_back(e);
        } else {
            delete e;
        }
    }
    _disposed.clear();
}

TrackEntry* AnimationState::newEntry() {
    if (_spareEntries.empty()) return new TrackEntry();
    TrackEntry* entry = _spareEntries.back();
    _spareEntries.pop_back();
    return entry;
}

void AnimationState::update(float delta) {
    freeDisposed();
    // A NaN or infinite step would stay in the clocks for good.
    if (!std::isfinite(delta)) return;
    delta *= timeScale;
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* current = _tracks[i];
        if (!current) continue;
        float d = delta * current->timeScale;
        current->time += d;
        // The outgoing animation keeps its own speed, while the mix advances at the speed of the
        // incoming one.
        if (current->previous) {
            current->previous->time += delta * current->previous->timeScale;
            current->mixTime += d;
        }
        TrackEntry* next = current->next;
        if (next && current->lastTime >= next->delay) {
            // Carry the overshoot so a queue keeps time.
            next->time = current->lastTime - next->delay;
            // Unlinked first, because setCurrent() disposes of the old entry's queue and would
            // park the very entry it is about to start.
            current->next = nullptr;
            setCurrent(static_cast<int>(i), next);
        }
    }
}

int AnimationState::apply(Skeleton& skeleton) {
    _events.clear();
    bool any = false;
    for (TrackEntry* t : _tracks)
        any = any || t;
    // Each frame poses from the setup pose, so nothing lingers from an animation that ended.
    if (any) {
        skeleton.setBonesToSetupPose();
        skeleton.setSlotsToSetupPose();
    }
    std::vector<SkeletonEvent> fired;
    // Tracks are applied in index order, so a higher track writes over or mixes into what lower
    // ones set.
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* current = _tracks[i];
        if (!current || !current->animation) continue;
        float time = current->time, lastTime = current->lastTime, end = current->endTime;
        // Holds the last pose after the end. With both times clamped the event window becomes
        // empty, so the final events do not fire again.
        if (!current->loop) {
            time = std::fmin(time, end);
            lastTime = std::fmin(lastTime, end);
        }
        fired.clear();
        float alpha = 1.f;
        // The outgoing animation is posed at full strength, without events, and the current one is
        // mixed over it: mixTime 0.05 of a mixDuration of 0.2 gives alpha 0.25. At 1 the outgoing
        // entry is dropped.
        if (TrackEntry* prev = current->previous) {
            float pt = prev->loop ? prev->time : std::fmin(prev->time, prev->endTime);
            if (prev->animation) prev->animation->apply(skeleton, pt, pt, prev->loop, nullptr, 1.f);
            alpha = current->mixDuration > 0.f ? current->mixTime / current->mixDuration : 1.f;
            if (alpha >= 1.f) {
                alpha = 1.f;
                current->previous = nullptr;
                dispose(prev);
            }
        }
        current->animation->apply(skeleton, lastTime, time, current->loop, &fired, alpha);
        for (SkeletonEvent& e : fired)
            _events.emplace_back(static_cast<int>(i), std::move(e));
    }
    return static_cast<int>(_events.size());
}

// Delivers the first count collected events, with count clamped to what exists, then completions,
// track by track. Listeners may change tracks or call back in here, so the state is checked again
// after each call.
void AnimationState::eventTrigger(int count) {
    // A copy: listeners may start animations, and the next apply may run inside a listener.
    std::vector<std::pair<int, SkeletonEvent>> events(
        _events.begin(), _events.begin() + std::min<std::size_t>(count < 0 ? 0 : count, _events.size()));
    // While this is above zero nothing is freed or recycled, so current stays valid and its
    // address cannot return as a new entry, which replaced() relies on.
    ++_delivering;
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* current = _tracks[i];
        if (!current) continue;
        const int track = static_cast<int>(i);
        auto replaced = [&] { return i >= _tracks.size() || _tracks[i] != current; };
        auto deliver = [&](AnimationEventType type, const SkeletonEvent* e, int loops) {
            if (current->listener) {
                // Called through a copy, since the listener may replace itself while it runs.
                AnimationStateListener l = current->listener;
                l(this, track, type, e, loops);
                if (replaced()) return false;
            }
            if (_listener) {
                AnimationStateListener l = _listener;
                l(this, track, type, e, loops);
                if (replaced()) return false;
            }
            return true;
        };
        bool live = true;
        for (const auto& ev : events) {
            if (ev.first != track) continue;
            if (!(live = deliver(AnimationEventType::Event, &ev.second, 0))) break;
        }
        // The entry is no longer on its track, so its completion and its lastTime no longer
        // matter.
        if (!live) continue;
        float end = current->endTime, time = current->time, last = current->lastTime;
        bool complete;
        if (current->loop) {
            // Every pass over a multiple of the duration; a zero-length loop never completes.
            complete = end > 0.f && std::floor(time / end) > std::floor(std::fmax(last, 0.f) / end);
        } else {
            // True just for the step that reaches the end, as lastTime is at or past it
            // afterwards.
            complete = last < end && time >= end;
        }
        if (complete) {
            // The cap keeps a huge quotient within int range, where the conversion is defined.
            int loops = end > 0.f ? static_cast<int>(std::fmin(double(time) / end, 2147483647.0)) : 1;
            if (!deliver(AnimationEventType::Complete, nullptr, loops)) continue;
        }
        // Closes the window: the next apply() collects events after this point.
        current->lastTime = current->time;
    }
    --_delivering;
    freeDisposed();
}

// Puts entry on the track and takes ownership of it. The old entry becomes its previous when a mix
// is set for the pair, or is parked; entry keeps its own queue.
void AnimationState::setCurrent(int index, TrackEntry* entry) {
    if (index >= static_cast<int>(_tracks.size()))
        _tracks.resize(static_cast<std::size_t>(index) + 1, nullptr);
    TrackEntry* current = _tracks[static_cast<std::size_t>(index)];
    if (current) {
        TrackEntry* previous = current->previous;
        current->previous = nullptr;
        entry->mixDuration = getMix(current->animation, entry->animation);
        entry->mixTime = 0.f;
        if (entry->mixDuration > 0.f) {
            // Mixing out of a mix: keep whichever of the two shows more.
            if (previous && current->mixDuration > 0.f && current->mixTime / current->mixDuration < 0.5f) {
                entry->previous = previous;
                previous = current;
            } else {
                entry->previous = current;
            }
            disposeNext(entry->previous);
        } else {
            dispose(current);
        }
        if (previous) dispose(previous);
    }
    _tracks[static_cast<std::size_t>(index)] = entry;
}

TrackEntry* AnimationState::setAnimationByName(int trackIndex, const std::string& name, bool loop) {
    return setAnimation(trackIndex, _data->findAnimation(name), loop);
}

// Replaces the current animation at once and drops the queue behind it. Returns null for a null
// animation or a track out of range; the returned entry stays owned by the state.
TrackEntry* AnimationState::setAnimation(int trackIndex, SkeletonAnimation* animation, bool loop) {
    if (!animation || trackIndex < 0 || trackIndex >= kMaxTracks) return nullptr;
    if (TrackEntry* current = getCurrent(trackIndex)) disposeNext(current);
    TrackEntry* entry = newEntry();
    entry->animation = animation;
    entry->loop = loop;
    entry->endTime = animation->getDuration();
    setCurrent(trackIndex, entry);
    return entry;
}

TrackEntry* AnimationState::addAnimationByName(int trackIndex, const std::string& name, bool loop,
                                               float delay) {
    return addAnimation(trackIndex, _data->findAnimation(name), loop, delay);
}

// Appends to the end of the track's queue, or starts at once on an empty track. The delay is
// measured on the clock of the entry before it.
TrackEntry* AnimationState::addAnimation(int trackIndex, SkeletonAnimation* animation, bool loop,
                                         float delay) {
    if (!animation || trackIndex < 0 || trackIndex >= kMaxTracks) return nullptr;
    if (!std::isfinite(delay)) delay = 0.f;
    TrackEntry* entry = newEntry();
    entry->animation = animation;
    entry->loop = loop;
    entry->endTime = animation->getDuration();
    TrackEntry* last = getCurrent(trackIndex);
    if (last) {
        while (last->next)
            last = last->next;
        last->next = entry;
    } else {
        setCurrent(trackIndex, entry);
    }
    if (delay <= 0.f) {
        // Zero or less counts back from the end of the entry before, less the mix: an end of 2, a
        // mix of 0.2 and a delay of -0.3 give 1.5.
        delay = last ? delay + last->endTime - getMix(last->animation, animation) : 0.f;
        if (delay < 0.f) delay = 0.f;
    }
    entry->delay = delay;
    return entry;
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(_tracks.size())) return nullptr;
    return _tracks[static_cast<std::size_t>(trackIndex)];
}

void AnimationState::clearTrack(int trackIndex) {
    TrackEntry* current = getCurrent(trackIndex);
    if (!current) return;
    if (current->previous) dispose(current->previous);
    current->previous = nullptr;
    dispose(current);
    _tracks[static_cast<std::size_t>(trackIndex)] = nullptr;
}

void AnimationState::clearTracks() {
    for (std::size_t i = 0; i < _tracks.size(); ++i)
        clearTrack(static_cast<int>(i));
    _tracks.clear();
}

void AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
    // A stored 0 still overrides the default mix, so it forces a hard cut for this pair. The order
    // matters: from A to B is a separate entry from B to A.
    _mixes[{from, to}] = std::isfinite(duration) && duration > 0.f ? duration : 0.f;
}

float AnimationState::getMix(const SkeletonAnimation* from, const SkeletonAnimation* to) const {
    if (!from || !to) return _defaultMix;
    auto it = _mixes.find({from->getName(), to->getName()});
    return it == _mixes.end() ? _defaultMix : it->second;
}

// Returns the number of collected events, meant to be passed on as count to the trigger call
// below; null arguments give 0.
int wy_spAnimationState_apply(AnimationState* state, Skeleton* skeleton) {
    return state && skeleton ? state->apply(*skeleton) : 0;
}

void wy_spAnimationState_eventTrigger(AnimationState* state, int count) {
    if (state) state->eventTrigger(count);
}

} // namespace engine
