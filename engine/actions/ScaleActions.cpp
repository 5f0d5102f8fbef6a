/*
 * Scales a node on both axes, to given factors or by multiplying its present scale. ScaleBy reuses
 * the init and update of ScaleTo and differs only in working out its end scale when it starts. The
 * axes are read, computed and set separately, so a node may begin with unequal scales.
 */
#include "engine/actions/ScaleActions.h"

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Returns the end value itself from t = 1 on, since the formula could miss it by a rounding error.
float lerp(float from, float to, float t) {
    return t >= 1.f ? to : from + (to - from) * t;
}
} // namespace

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerp(_startScaleX, _endScaleX, t));
    _target->setScaleY(lerp(_startScaleY, _endScaleY, t));
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy();
    // ScaleTo's init puts the factors in the end scales for now; startWithTarget replaces them
    // with real ones before any update.
    bool ok = action->ScaleTo::initWithDuration(duration, factorX, factorY);
    action->_factorX = factorX;
    action->_factorY = factorY;
    return autoreleasedOrNull(action, ok);
}

void ScaleBy::startWithTarget(Node* target) {
    // Must come first: it reads the start scales that the products below use.
    ScaleTo::startWithTarget(target);
    // The end is relative to where this run starts, so a repeated ScaleBy compounds.
    _endScaleX = _startScaleX * _factorX;
    // A node at scale 2 with a factor of 1.5 ends at 3; a second run starts there and ends at 4.5.
    _endScaleY = _startScaleY * _factorY;
}

} // namespace engine
