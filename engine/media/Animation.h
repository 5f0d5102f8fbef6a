#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/media/SpriteFrame.h"

namespace engine {

// A frame animation: sprite frames shown in turn, each for delayUnits * delayPerUnit seconds,
// played loops times (the Animate action repeats it); restoreOriginalFrame puts back the frame
// the sprite showed before the animation started.
class Animation : public Ref {
public:
    struct Frame {
        SpriteFrame* frame; // retained by the animation
        float delayUnits;
    };

    // An empty animation (add frames later). Autoreleased.
    static Animation* create();
    // Frames one unit each; a null frame in the list is skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.f);
    // Adds the frame of an image file (the whole texture).
    void addSpriteFrameWithFileName(const std::string& file);

    const std::vector<Frame>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    // Seconds of one loop.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }

private:
    Animation() = default;
    std::vector<Frame> _frames;
    float _delayPerUnit = 0.f;
    float _totalDelayUnits = 0.f;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Animations by name. Main loop only.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    void addAnimation(Animation* animation, const std::string& name);
    // The animation, or null.
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations();
    ~AnimationCache();

private:
    AnimationCache() = default;
    std::map<std::string, Animation*> _animations;
};

} // namespace engine
