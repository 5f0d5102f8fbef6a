#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Turns the target to an absolute rotation (degrees, clockwise) over a duration (seconds),
// the short way round: the turn is at most 180 degrees either way. It ends exactly on the
// given angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _endAngle = 0.f;
    float _startAngle = 0.f;
    float _diffAngle = 0.f;
};

// Turns the target by an angle (degrees, clockwise) over a duration (seconds).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _angle = 0.f;
    float _startAngle = 0.f;
};

} // namespace engine
