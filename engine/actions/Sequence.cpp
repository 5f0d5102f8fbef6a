/*
 * Combines several actions into one, run in turn or side by side. Both kinds turn overall progress
 * into seconds and give each child its own progress from 0 to 1, with a final update(1) and a stop
 * when its time is up. Flags record which children are started but not yet stopped, so that
 * stopping the group early reaches just those. Child calls can run callbacks that stop the group,
 * hence the guards and the repeated target checks.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/actions/ActionSupport.h"

namespace engine {

namespace {

// Keeps the order of the remaining actions.
std::vector<FiniteTimeAction*> withoutNulls(std::initializer_list<FiniteTimeAction*> actions) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions)
        if (a) out.push_back(a);
    return out;
}

float clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

} // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* sequence = new Sequence();
    return autoreleasedOrNull(sequence, sequence->initWithActions(withoutNulls(actions)));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.f;
    _actions.clear();
    _ends.clear();
    _actions.reserve(actions.size());
    _ends.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        _actions.pushBack(a);
        // A negative duration counts as 0, so the end times never decrease. Both lists grow
        // together and share their indexes.
        total += std::max(0.f, a->getDuration());
        _ends.push_back(total);
    }
    return ActionInterval::initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

// Several children may finish in one call. With durations 1, 0 and 2 the ends are 1, 1 and 3; at t
// = 0.5, second 1.5, the first two finish and the third gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    if (!_target) return;
    // A child's callback may remove the node, which stops this sequence (target unbound) and
    // may drop the manager's reference; stay alive and stop walking when that happens.
    RetainGuard guard(this);
    const bool finishing = t >= 1.f;
    const float now = clamp01(t) * _duration;
    while (_current < _actions.size()) {
        FiniteTimeAction* child = _actions[_current];
        if (!_currentStarted) {
            // Set before the call, so that stop() reaches this child if its own start stops the
            // sequence.
            _currentStarted = true;
            child->startWithTarget(_target);
            if (!_target) return;
        }
        const float start = _current == 0 ? 0.f : _ends[_current - 1];
        const float end = _ends[_current];
        // An instant child has equal start and end and goes straight to its final update, so the
        // division is not reached with zero. A finishing update skips the test and runs all the
        // remaining children.
        if (!finishing && now + kEpsilon < end) {
            // The tolerance can let a child begin slightly before its start time; the clamp turns
            // that small negative progress into 0.
            child->update(clamp01((now - start) / (end - start)));
            return;
        }
        child->update(1.f);
        if (!_target) return;
        // Move on before stopping the child, so a nested stop() does not stop it a second time.
        _currentStarted = false;
        ++_current;
        child->stop();
    }
}

void Sequence::stop() {
    if (_currentStarted && _current < _actions.size()) {
        _currentStarted = false;
        _actions[_current]->stop();
    }
    ActionInterval::stop();
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* spawn = new Spawn();
    return autoreleasedOrNull(spawn, spawn->initWithActions(withoutNulls(actions)));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.f;
    _actions.clear();
    _actions.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        _actions.pushBack(a);
        // Starting from 0 keeps a negative duration from becoming the total.
        longest = std::max(longest, a->getDuration());
    }
    _running.assign(_actions.size(), false);
    return ActionInterval::initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    RetainGuard guard(this);
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        // Children not reached because the start was cut short keep a false flag, and stop()
        // passes over them.
        _running[i] = true;
        _actions[i]->startWithTarget(target);
        if (!_target) return;
    }
}

void Spawn::update(float t) {
    if (!_target) return;
    RetainGuard guard(this);
    const bool finishing = t >= 1.f;
    const float now = clamp01(t) * _duration;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        // A finished child is left alone while longer ones go on. With durations 1 and 4, t = 0.5
        // is second 2: the first ends and the second gets 2 / 4 = 0.5.
        if (!_running[i]) continue;
        FiniteTimeAction* child = _actions[i];
        const float d = child->getDuration();
        if (!finishing && now + kEpsilon < d) {
            child->update(clamp01(now / d));
            if (!_target) return;
            continue;
        }
        child->update(1.f);
        if (!_target) return;
        _running[i] = false;
        child->stop();
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_running[i]) {
            // Cleared before the call so that a nested stop() skips this child.
            _running[i] = false;
            _actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

} // namespace engine
