#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/media/Animation.h"

namespace engine {

class SpriteFrame;

// Shows the frames of an animation on a sprite target, each for its share of the duration
// (delay units x delay per unit), repeated the animation's loops times. When the animation
// asks, the frame shown before the start is put back at the end. Targets that are not sprites
// are left alone.
class Animate : public ActionInterval {
public:
    // Null for a null animation. The animation is retained.
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return _animation; }

    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    Animate() = default;
    Animation* _animation = nullptr;
    std::vector<float> _splitTimes; // start of each frame, fraction of one loop
    SpriteFrame* _originalFrame = nullptr;
    int _nextFrame = 0;
    unsigned _executedLoops = 0;
};

} // namespace engine
