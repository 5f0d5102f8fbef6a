#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Scales the target to absolute factors over a duration (seconds); ends exactly on them.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _endScaleX = 1.f, _endScaleY = 1.f;
    float _startScaleX = 1.f, _startScaleY = 1.f;
};

// Multiplies the target's scale by factors over a duration (seconds).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;

protected:
    float _factorX = 1.f, _factorY = 1.f;
};

} // namespace engine
