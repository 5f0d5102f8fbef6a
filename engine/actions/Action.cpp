/*
 * Turns frame time into progress for the engine's actions. Starting binds the target and rewinds
 * the clock or done flag, so an action can be run again; each step then calls the virtual update,
 * where subclasses do their work. Stopping clears only the current target and leaves the original
 * one set.
 */
#include "engine/actions/Action.h"

namespace engine {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

void Action::step(float dt) {
    (void)dt;
}

void Action::update(float t) {
    (void)t;
}

bool ActionInterval::initWithDuration(float seconds) {
    // A negative duration is treated as none; it would run backwards otherwise.
    _duration = seconds > 0.f ? seconds : 0.f;
    _elapsed = 0.f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const {
    return _elapsed + kEpsilon >= _duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.f;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    _firstTick = false;
    _elapsed += dt;
    float t = 1.f;
    // Uses the same tolerance as isDone, so the step that completes the action also passes exactly
    // 1: with a duration of 1, an elapsed 0.999995 gives update(1).
    if (_duration > 0.f && _elapsed + kEpsilon < _duration) {
        t = _elapsed / _duration;
        if (t < 0.f) t = 0.f;
    }
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    _done = true;
    update(1.f);
}

} // namespace engine
