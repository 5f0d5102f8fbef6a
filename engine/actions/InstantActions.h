#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Callback.h"
#include "engine/base/Geometry.h"

namespace engine {

// Each create answers an autoreleased action. Instant actions happen on their first step, or,
// inside a sequence, on the frame their turn comes.

// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
};

// Removes the target from its parent with clean-up, which stops its actions (this one and any
// sequence around it) and timers. A target without a parent is left alone.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float t) override;
};

// Puts the target at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    void update(float t) override;

protected:
    Point _position;
};

// Calls a method on an object, or a function. The object is retained until the action goes,
// so it outlives the call even when the call removes the node that runs the action.
class CallFunc : public ActionInstant {
public:
    // Null without a target or a selector.
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);
    template <class T> static CallFunc* create(T* target, void (T::*method)()) {
        return create(static_cast<Ref*>(target), callfunc_selector(method));
    }
    ~CallFunc() override;

    void update(float t) override;

protected:
    Ref* _callTarget = nullptr;
    SEL_CallFunc _selector = nullptr;
    std::function<void()> _function;
};

// Calls a method on an object with the node running the action as the argument. The object
// is retained until the action goes.
class CallFuncN : public ActionInstant {
public:
    // Null without a target or a selector.
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);
    template <class T> static CallFuncN* create(T* target, void (T::*method)(Ref*)) {
        return create(static_cast<Ref*>(target), callfuncN_selector(method));
    }
    ~CallFuncN() override;

    void update(float t) override;

protected:
    Ref* _callTarget = nullptr;
    SEL_CallFuncN _selector = nullptr;
    std::function<void(Node*)> _function;
};

} // namespace engine
