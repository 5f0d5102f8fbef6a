#pragma once

#include "engine/base/Ref.h"

namespace engine {

// Member-function selectors in the engine's target-plus-method style. Game code passes
// &Derived::method; the typed helpers below convert it (single, non-virtual inheritance).
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Ref*);
using SEL_Schedule = void (Ref::*)(float);

template <class T> SEL_CallFunc callfunc_selector(void (T::*m)()) {
    return static_cast<SEL_CallFunc>(m);
}
template <class T> SEL_CallFuncN callfuncN_selector(void (T::*m)(Ref*)) {
    return static_cast<SEL_CallFuncN>(m);
}
template <class T> SEL_Schedule schedule_selector(void (T::*m)(float)) {
    return static_cast<SEL_Schedule>(m);
}

// A target and a method taking the sender. Not retaining: the target's owner removes the
// callback before the target goes (buttons, timers and the message bus all do).
struct Callback {
    Ref* target = nullptr;
    SEL_CallFuncN method = nullptr;

    Callback() = default;
    Callback(Ref* t, SEL_CallFuncN m) : target(t), method(m) {}
    template <class T> Callback(T* t, void (T::*m)(Ref*)) : target(t), method(callfuncN_selector(m)) {}

    explicit operator bool() const { return target != nullptr && method != nullptr; }
    void operator()(Ref* sender) const {
        if (target && method) (target->*method)(sender);
    }
    bool operator==(const Callback& o) const { return target == o.target && method == o.method; }
    bool operator!=(const Callback& o) const { return !(*this == o); }
};

} // namespace engine
