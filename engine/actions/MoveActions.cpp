/*
 * Moves a node along a straight line, either by an offset or to a fixed point. Create and init
 * store the goal, startWithTarget records where the node stands, and update turns progress into a
 * position. Because the start is read at each start and not at creation, one action can be run
 * again from wherever the node is then.
 */
#include "engine/actions/MoveActions.h"

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* action = new MoveBy();
    return autoreleasedOrNull(action, action->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Carry over whatever moved the node since our last step.
    _startPosition += _target->getPosition() - _previousPosition;
    // With a delta of 100 from 0, t = 0.5 gives 50. If other code then puts the node at 60, the
    // start becomes 10 and t = 0.75 gives 85; the run ends at 110.
    Point p = t >= 1.f ? _startPosition + _delta : _startPosition + _delta * t;
    _target->setPosition(p);
    // Without this, the next step would take our own move for someone else's and add it twice.
    _previousPosition = p;
}

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* action = new MoveTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Point& position) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endPosition = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike MoveBy, this start stays fixed for the run, so moves made by others are overwritten
    // on the next update.
    _startPosition = target->getPosition();
}

void MoveTo::update(float t) {
    if (!_target) return;
    // The end is set, not computed, so it is exact.
    _target->setPosition(t >= 1.f ? _endPosition : _startPosition + (_endPosition - _startPosition) * t);
}

} // namespace engine
