/*
 * Turns a node to an absolute angle or by a relative one. The goal is stored at init, the node's
 * rotation is read when the action starts, and update sets a rotation computed from those and the
 * progress. Angles are not wrapped into one turn on the way, so values above 360 or below 0 can
 * reach the node.
 */
#include "engine/actions/RotateActions.h"

#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, degrees));
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endAngle = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngle = target->getRotation();
    // fmod drops whole turns and keeps the sign, leaving a value between -360 and 360; the two
    // corrections then pick the shorter way. From 10 to 350 the difference 340 becomes -20, and
    // from 350 to 10, -340 becomes 20. Exactly 180 or -180 keeps its direction.
    _diffAngle = std::fmod(_endAngle - _startAngle, 360.f);
    if (_diffAngle > 180.f) _diffAngle -= 360.f;
    if (_diffAngle < -180.f) _diffAngle += 360.f;
}

void RotateTo::update(float t) {
    if (!_target) return;
    // The end angle itself (not start + difference, which may be a full turn off) so the
    // node's rotation reads back as asked.
    _target->setRotation(t >= 1.f ? _endAngle : _startAngle + _diffAngle * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    return autoreleasedOrNull(action, action->initWithDuration(duration, degrees));
}

bool RotateBy::initWithDuration(float duration, float degrees) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _angle = degrees;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngle = target->getRotation();
}

void RotateBy::update(float t) {
    if (!_target) return;
    // The angle is used whole, so 720 makes two full turns. Progress above 1 is held at 1 to avoid
    // overshooting.
    _target->setRotation(_startAngle + _angle * (t >= 1.f ? 1.f : t));
}

} // namespace engine
