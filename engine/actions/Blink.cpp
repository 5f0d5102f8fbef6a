/*
 * Toggles a node's visibility from progress alone, and provides a plain delay. The visibility
 * found at the start is the reference for each blink and is put back at both ends of the run and
 * on stop.
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Node.h"

namespace engine {

Blink* Blink::create(float duration, unsigned blinks) {
    auto* action = new Blink();
    return autoreleasedOrNull(action, action->initWithDuration(duration, blinks));
}

bool Blink::initWithDuration(float duration, unsigned blinks) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _blinks = blinks;
    return true;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!_target) return;
    // Catching zero blinks here also keeps the division below from dividing by zero.
    if (_blinks == 0 || t >= 1.f || t <= 0.f) {
        _target->setVisible(_originalVisible);
        return;
    }
    float slice = 1.f / static_cast<float>(_blinks);
    // With 2 blinks a slice is 0.5; t = 0.6 is 0.1 into the second, under 0.25, so the visibility
    // is flipped.
    float within = std::fmod(t, slice);
    _target->setVisible(within < slice / 2.f ? !_originalVisible : _originalVisible);
}

void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    return autoreleasedOrNull(action, action->initWithDuration(duration));
}

} // namespace engine
