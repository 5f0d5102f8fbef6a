#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Runs an action a number of times in a row; its duration is the inner duration times the
// count. The inner action restarts (startWithTarget) for every round, so a repeated "by"
// action adds up. A repeated instant action happens `times` times on the repeat's first step.
class Repeat : public ActionInterval {
public:
    // Answers an autoreleased repeat, or null without an inner action.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

    FiniteTimeAction* getInnerAction() const { return _inner; }

protected:
    FiniteTimeAction* _inner = nullptr;
    unsigned _times = 0;
    unsigned _completed = 0;
    bool _innerStarted = false;
};

// Runs an interval action over and over until stopped; never done. Time left over when a
// round ends carries into the next, so rounds do not drift. An inner action of duration 0
// runs once per frame.
class RepeatForever : public ActionInterval {
public:
    // Answers an autoreleased action, or null without an inner action.
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    ~RepeatForever() override;

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;

    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionInterval* _inner = nullptr;
};

// Runs an action faster or slower: its steps are scaled by the speed (1 = normal, 2 = twice
// as fast; not negative). The speed may change while it runs.
class Speed : public Action {
public:
    // Answers an autoreleased action, or null without an inner action.
    static Speed* create(ActionInterval* action, float speed);
    bool initWithAction(ActionInterval* action, float speed);
    ~Speed() override;

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed < 0.f ? 0.f : speed; }

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;

    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionInterval* _inner = nullptr;
    float _speed = 1.f;
};

} // namespace engine
