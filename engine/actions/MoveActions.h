#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the target by an offset over a duration (seconds). Moves made by others while it runs
// are kept: the offset is added on top of them, so concurrent moves add up.
class MoveBy : public ActionInterval {
public:
    // Answers an autoreleased action.
    static MoveBy* create(float duration, const Point& delta);
    bool initWithDuration(float duration, const Point& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Point _delta;
    Point _startPosition;
    Point _previousPosition;
};

// Moves the target to a point over a duration (seconds); it ends exactly on that point.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Point& position);
    bool initWithDuration(float duration, const Point& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Point _endPosition;
    Point _startPosition;
};

} // namespace engine
