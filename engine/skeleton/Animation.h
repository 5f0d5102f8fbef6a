#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Skeleton;
struct EventData;

// An event fired by an animation; values start from the event's definition.
struct SkeletonEvent {
    const EventData* data = nullptr;
    float time = 0.f;
    int intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
    const std::string& name() const;
};

// The shape of the way from one key to the next.
struct Curve {
    enum Type { Linear, Stepped, Bezier };
    Type type = Linear;
    // Bezier control points as fractions of the time and value difference.
    float cx1 = 0.f, cy1 = 0.f, cx2 = 1.f, cy2 = 1.f;

    // Maps a time fraction 0..1 to a value fraction.
    float apply(float percent) const;
};

class Timeline {
public:
    virtual ~Timeline() = default;
    // Poses the skeleton for time; events fired in (lastTime, time] are appended when events is
    // not null. alpha 1 sets the value, less mixes it into the current pose.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<SkeletonEvent>* events,
                       float alpha) const = 0;
    // Sorts keys by time and answers the time of the last one.
    virtual float finish() = 0;
};

// Keys of up to four values with curves; the base of bone and colour timelines.
class CurveTimeline : public Timeline {
public:
    struct Frame {
        float time = 0.f;
        float values[4] = {};
        Curve curve;
    };
    std::vector<Frame> frames;
    float finish() override;

protected:
    // Interpolated values at time into out; false when time is before the first key.
    bool sample(float time, int count, float* out) const;
};

class BoneTimeline : public CurveTimeline {
public:
    enum Kind { Rotate, Translate, Scale, Shear };
    BoneTimeline(Kind kind, int bone) : _kind(kind), _bone(bone) {}
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<SkeletonEvent>* events,
               float alpha) const override;

private:
    Kind _kind;
    int _bone;
};

class ColorTimeline : public CurveTimeline {
public:
    explicit ColorTimeline(int slot) : _slot(slot) {}
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<SkeletonEvent>* events,
               float alpha) const override;

private:
    int _slot;
};

class AttachmentTimeline : public Timeline {
public:
    struct Frame {
        float time = 0.f;
        bool none = true; // no attachment
        std::string name;
    };
    explicit AttachmentTimeline(int slot) : _slot(slot) {}
    std::vector<Frame> frames;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<SkeletonEvent>* events,
               float alpha) const override;
    float finish() override;

private:
    int _slot;
};

class EventTimeline : public Timeline {
public:
    std::vector<SkeletonEvent> frames;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<SkeletonEvent>* events,
               float alpha) const override;
    float finish() override;
};

class DrawOrderTimeline : public Timeline {
public:
    struct Frame {
        float time = 0.f;
        std::vector<int> order; // slot indices in drawing order; empty: the setup order
    };
    std::vector<Frame> frames;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<SkeletonEvent>* events,
               float alpha) const override;
    float finish() override;
};

class SkeletonAnimation {
public:
    explicit SkeletonAnimation(const std::string& name) : _name(name) {}
    const std::string& getName() const { return _name; }
    // Seconds: the time of the latest key.
    float getDuration() const { return _duration; }
    void addTimeline(std::unique_ptr<Timeline> timeline);
    // Poses the skeleton; a looping animation wraps both times into its duration first.
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<SkeletonEvent>* events,
               float alpha) const;

private:
    std::string _name;
    float _duration = 0.f;
    std::vector<std::unique_ptr<Timeline>> _timelines;
};

} // namespace engine
