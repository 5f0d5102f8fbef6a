/*
 * Wraps one inner action and drives it again and again, endlessly, or at another pace. Repeat
 * works from progress: its update converts t to seconds and walks through the rounds that fall
 * due. RepeatForever and Speed override step instead and pass frame time straight to the inner
 * action. All of them retain the inner action, and they recheck the target after inner calls that
 * more work follows, because a callback may stop the wrapper midway.
 */
#include "engine/actions/Repeat.h"

#include <cmath>

#include "engine/actions/ActionSupport.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* repeat = new Repeat();
    return autoreleasedOrNull(repeat, repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    // A negative inner duration counts as 0, here and in update, so the total and the round
    // boundaries agree.
    float d = action->getDuration() > 0.f ? action->getDuration() : 0.f;
    if (!ActionInterval::initWithDuration(d * static_cast<float>(times))) return false;
    // Retained only once the interval init has succeeded.
    assignRetained(_inner, action);
    _times = times;
    return true;
}

Repeat::~Repeat() {
    safeRelease(_inner);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerStarted = false;
}

// One call may finish several rounds. With 3 rounds of 2 s, t = 0.5 is second 3: round one gets
// its final update, then round two starts at second 2 and receives (3 - 2) / 2 = 0.5.
void Repeat::update(float t) {
    if (!_target) return;
    RetainGuard guard(this);
    const bool finishing = t >= 1.f;
    const float now = (t < 0.f ? 0.f : (t > 1.f ? 1.f : t)) * _duration;
    const float round = _inner->getDuration() > 0.f ? _inner->getDuration() : 0.f;
    while (_completed < _times) {
        if (!_innerStarted) {
            // Set before the start call, so a stop() arriving from inside it also stops the inner
            // action.
            _innerStarted = true;
            _inner->startWithTarget(_target);
            if (!_target) return;
        }
        const float start = round * static_cast<float>(_completed);
        // A round of length 0 does not enter this branch, which keeps the division below from
        // dividing by zero. When finishing, the test is skipped so that rounding cannot leave a
        // round undone.
        if (!finishing && now + kEpsilon < start + round) {
            float local = (now - start) / round;
            _inner->update(local < 0.f ? 0.f : local);
            return;
        }
        _inner->update(1.f);
        if (!_target) return;
        // The round is closed before the inner stop, so a nested stop() finds nothing left to
        // stop.
        _innerStarted = false;
        ++_completed;
        _inner->stop();
    }
}

void Repeat::stop() {
    if (_innerStarted) {
        _innerStarted = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* repeat = new RepeatForever();
    return autoreleasedOrNull(repeat, repeat->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    if (!ActionInterval::initWithDuration(action->getDuration())) return false;
    assignRetained(_inner, action);
    return true;
}

RepeatForever::~RepeatForever() {
    safeRelease(_inner);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

// The base step is not called; the inner action keeps the time.
void RepeatForever::step(float dt) {
    if (!_target) return;
    RetainGuard guard(this);
    _inner->step(dt);
    if (!_target || !_inner->isDone()) return;
    const float round = _inner->getDuration();
    // Has to be read before the inner action is stopped and restarted.
    float over = _inner->getElapsed() - round;
    _inner->stop();
    _inner->startWithTarget(_target);
    if (!_target) return;
    if (round > 0.f && over > 0.f) {
        // With rounds of 0.5 s and 1.2 s left over, 0.2 s is passed on and two whole rounds are
        // dropped.
        over = std::fmod(over, round);
        // Only the leftover of this frame carries; a full round per frame at most.
        if (over > 0.f) _inner->step(over);
    }
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

Speed* Speed::create(ActionInterval* action, float speed) {
    auto* s = new Speed();
    return autoreleasedOrNull(s, s->initWithAction(action, speed));
}

bool Speed::initWithAction(ActionInterval* action, float speed) {
    if (!action) return false;
    assignRetained(_inner, action);
    // Goes through the setter so that a negative speed becomes 0.
    setSpeed(speed);
    return true;
}

Speed::~Speed() {
    safeRelease(_inner);
}

bool Speed::isDone() const {
    return _inner->isDone();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::step(float dt) {
    if (!_target) return;
    RetainGuard guard(this);
    // At speed 2 a frame of 0.1 s counts as 0.2 s; at speed 0 the inner action receives steps of 0
    // and makes no headway.
    _inner->step(dt * _speed);
}

void Speed::stop() {
    _inner->stop();
    Action::stop();
}

} // namespace engine
