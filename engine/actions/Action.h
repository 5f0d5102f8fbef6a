#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something a node runs over time: started with a target, stepped with dt every frame by the
// action manager until done, then stopped. The target is not retained.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    ~Action() override;

    // A fresh copy, not started; null for actions that cannot be copied.
    virtual Action* clone() const { return nullptr; }
    virtual bool isDone() const { return true; }
    // Binds the action to its target; called by the action manager when the action is run.
    virtual void startWithTarget(Node* target);
    // Unbinds the target; called when the action finishes or is removed.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt);
    // Applies the state at progress t in 0..1.
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    // The action that undoes this one; null when there is none.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    float _duration = 0.f;
};

// An action spread over its duration. step adds dt to the elapsed time and calls update with
// elapsed / duration, clamped to 1; the last step always calls update(1). A duration of 0
// finishes on the first step.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds);
    float getElapsed() const { return _elapsed; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    // Tolerance for float accumulation of frame intervals (60 steps of 1/60 reach 1 s).
    static constexpr float kEpsilon = 1e-5f;
    float _elapsed = 0.f;
    bool _firstTick = true;
};

// An action that happens at once: the first step calls update(1) and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    bool _done = false;
};

} // namespace engine
