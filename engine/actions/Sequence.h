#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefVector.h"

namespace engine {

// Runs actions one after another; its duration is the sum of theirs. Each child starts
// (startWithTarget) when the ones before it have finished, so "by" and "to" actions start from
// where the previous child left the node. An instant child happens on the frame its start
// time is reached; a child that ends and the next one's start fall on the same frame. A
// sequence of instant actions only runs them all, in order, on its first step.
class Sequence : public ActionInterval {
public:
    // Answers an autoreleased sequence of the given actions; null entries (a factory that
    // failed) are skipped.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

    std::size_t getActionCount() const { return _actions.size(); }

protected:
    RefVector<FiniteTimeAction> _actions;
    // Time at which each child ends, from the start of the sequence.
    std::vector<float> _ends;
    std::size_t _current = 0;
    bool _currentStarted = false;
};

// Runs actions side by side, all started together; its duration is the longest of theirs.
// Each child ends (update(1), stop) at its own duration.
class Spawn : public ActionInterval {
public:
    // Answers an autoreleased spawn of the given actions; null entries are skipped.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    RefVector<FiniteTimeAction> _actions;
    std::vector<bool> _running;
};

} // namespace engine
