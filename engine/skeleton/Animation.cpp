/*
 * Turns keyed timelines into a skeleton pose and a list of fired events. Adding a timeline to an
 * animation sorts its keys and extends the duration; applying the animation wraps the times for a
 * loop and runs the timelines in the order they were added. Bone and colour timelines blend
 * interpolated values into the pose by alpha, while attachment and draw order switch outright at
 * their keys. Lookups use binary search, so keys must be sorted before the first apply.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace {

// Brings an angle to the nearest equivalent around zero: 270 gives 270 - 360 * round(0.75) = -90.
float wrapDegrees(float d) {
    return d - 360.f * std::round(d / 360.f);
}

// Stable, so keys sharing a time keep their insertion order and keyAt picks the last one added.
template <class Frames> void sortByTime(Frames& frames) {
    std::stable_sort(frames.begin(), frames.end(),
                     [](const auto& l, const auto& r) { return l.time < r.time; });
}

// Index of the last key at or before time (keys sorted, time >= the first key's).
template <class Frames> std::size_t keyAt(const Frames& frames, float time) {
    // upper_bound finds the first key after time, and the one before it is the answer. A time
    // before the first key would make the index wrap below zero, so callers check that first.
    auto it = std::upper_bound(frames.begin(), frames.end(), time,
                               [](float t, const auto& f) { return t < f.time; });
    return static_cast<std::size_t>(it - frames.begin()) - 1;
}

} // namespace

const std::string& SkeletonEvent::name() const {
    // Static because the method returns a reference, which must outlive the call even without
    // data.
    static const std::string none;
    return data ? data->name : none;
}

float Curve::apply(float percent) const {
    if (type == Linear) return percent;
    if (type == Stepped) return 0.f;
    // Bezier from (0,0) to (1,1): find the parameter whose x is percent, answer its y.
    float x1 = std::clamp(cx1, 0.f, 1.f), x2 = std::clamp(cx2, 0.f, 1.f);
    // The x control points are clamped to 0..1 so that x never falls as t grows, which the
    // bisection below relies on. The y points stay free, so a curve may overshoot its end values.
    auto bez = [](float p1, float p2, float t) {
        float u = 1.f - t;
        return 3.f * u * u * t * p1 + 3.f * u * t * t * p2 + t * t * t;
    };
    float lo = 0.f, hi = 1.f, t = percent;
    for (int i = 0; i < 24; ++i) {
        t = (lo + hi) * 0.5f;
        if (bez(x1, x2, t) < percent)
            lo = t;
        else
            hi = t;
    }
    return bez(cy1, cy2, t);
}

float CurveTimeline::finish() {
    sortByTime(frames);
    return frames.empty() ? 0.f : frames.back().time;
}

bool CurveTimeline::sample(float time, int count, float* out) const {
    if (frames.empty() || time < frames.front().time) return false;
    std::size_t i = keyAt(frames, time);
    const Frame& f = frames[i];
    // Past the last key its values are held.
    if (i + 1 >= frames.size()) {
        for (int k = 0; k < count; ++k)
            out[k] = f.values[k];
        return true;
    }
    const Frame& n = frames[i + 1];
    float span = n.time - f.time;
    float percent = span > 0.f ? f.curve.apply(std::clamp((time - f.time) / span, 0.f, 1.f)) : 0.f;
    for (int k = 0; k < count; ++k)
        out[k] = f.values[k] + (n.values[k] - f.values[k]) * percent;
    return true;
}

void BoneTimeline::apply(Skeleton& skeleton, float, float time, std::vector<SkeletonEvent>*,
                         float alpha) const {
    float v[2];
    if (!sample(time, _kind == Rotate ? 1 : 2, v)) return;
    Bone& bone = skeleton.getBones()[static_cast<std::size_t>(_bone)];
    const BoneData& setup = *bone.data;
    switch (_kind) {
    case Rotate: {
        // Keys are offsets from the setup pose; scale keys are factors of it.
        float target = setup.rotation + v[0];
        if (alpha >= 1.f)
            bone.rotation = target;
        else
            bone.rotation += wrapDegrees(target - bone.rotation) * alpha;
        break;
    }
    case Translate:
        bone.x += (setup.x + v[0] - bone.x) * alpha;
        bone.y += (setup.y + v[1] - bone.y) * alpha;
        break;
    case Scale:
        bone.scaleX += (setup.scaleX * v[0] - bone.scaleX) * alpha;
        bone.scaleY += (setup.scaleY * v[1] - bone.scaleY) * alpha;
        break;
    case Shear:
        bone.shearX += (setup.shearX + v[0] - bone.shearX) * alpha;
        bone.shearY += (setup.shearY + v[1] - bone.shearY) * alpha;
        break;
    }
}

void ColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<SkeletonEvent>*,
                          float alpha) const {
    float v[4];
    if (!sample(time, 4, v)) return;
    // Colour keys are absolute and replace the slot's colour instead of building on the setup one.
    Color4F& c = skeleton.getSlots()[static_cast<std::size_t>(_slot)].color;
    c.r += (v[0] - c.r) * alpha;
    c.g += (v[1] - c.g) * alpha;
    c.b += (v[2] - c.b) * alpha;
    c.a += (v[3] - c.a) * alpha;
}

float AttachmentTimeline::finish() {
    sortByTime(frames);
    return frames.empty() ? 0.f : frames.back().time;
}

void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, std::vector<SkeletonEvent>*,
                               float) const {
    if (frames.empty() || time < frames.front().time) return;
    const Frame& f = frames[keyAt(frames, time)];
    // Alpha is ignored: an attachment cannot be half shown, so it switches at once even during a
    // mix.
    skeleton.getSlots()[static_cast<std::size_t>(_slot)].attachment =
        f.none ? nullptr : skeleton.getAttachment(_slot, f.name);
}

float EventTimeline::finish() {
    sortByTime(frames);
    return frames.empty() ? 0.f : frames.back().time;
}

void EventTimeline::apply(Skeleton&, float lastTime, float time, std::vector<SkeletonEvent>* events,
                          float) const {
    if (!events || frames.empty()) return;
    auto fire = [&](float from, float to) {
        // Keys in (from, to].
        for (const SkeletonEvent& e : frames)
            if (e.time > from && e.time <= to) events->push_back(e);
    };
    if (lastTime > time) {
        // Wrapped past the end of a loop: the rest of the old pass, then the new one from the start.
        fire(lastTime, INFINITY);
        // Starting below zero includes a key at time 0. With a duration of 1, going from 0.9 to
        // 0.2 fires keys after 0.9 and then those from 0 to 0.2.
        fire(-1.f, time);
    } else {
        fire(lastTime, time);
    }
}

float DrawOrderTimeline::finish() {
    sortByTime(frames);
    return frames.empty() ? 0.f : frames.back().time;
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, std::vector<SkeletonEvent>*,
                              float) const {
    if (frames.empty() || time < frames.front().time) return;
    const Frame& f = frames[keyAt(frames, time)];
    std::vector<int>& order = skeleton.getDrawOrder();
    // An order whose size differs from the skeleton's falls back to slot order, like an empty one.
    if (f.order.empty() || f.order.size() != order.size()) {
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
    } else {
        order = f.order;
    }
}

void SkeletonAnimation::addTimeline(std::unique_ptr<Timeline> timeline) {
    // finish must run before the pointer is moved into the list.
    float last = timeline->finish();
    if (std::isfinite(last)) _duration = std::max(_duration, last);
    _timelines.push_back(std::move(timeline));
}

void SkeletonAnimation::apply(Skeleton& skeleton, float lastTime, float time, bool loop,
                              std::vector<SkeletonEvent>* events, float alpha) const {
    if (loop && _duration > 0.f) {
        time = std::fmod(time, _duration);
        // A lastTime of -1, meaning nothing delivered yet, is left alone so that a key at time 0
        // still fires on the first pass.
        if (lastTime > 0.f) lastTime = std::fmod(lastTime, _duration);
    }
    for (const auto& t : _timelines)
        t->apply(skeleton, lastTime, time, events, alpha);
}

} // namespace engine
