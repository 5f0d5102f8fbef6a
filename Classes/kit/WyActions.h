#pragma once

#include "engine/actions/Actions.h"
#include "engine/base/Callback.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// Ready-made action sequences, autoreleased and not yet running. Durations in seconds.

// Two quick beats to scale s and back, then a 1.5 s rest; forever.
engine::Action* createHeartBeatAnimationAction(float s);
// Slow swell between s and s + 0.2; forever.
engine::Action* createBreathAnimationAction(float s);
// Bob up by d from p and back, 0.3 s each way; forever.
engine::Action* createUpDownAnimation(const engine::Point& p, float d);
// A recoil up and down by d around p (0.2 s), then target->callback(the node); once. A null callback
// just ends the recoil.
engine::FiniteTimeAction* createShotAction(const engine::Point& p, float d, engine::Ref* target,
                                           engine::SEL_CallFuncN callback);
template <class T>
engine::FiniteTimeAction* createShotAction(const engine::Point& p, float d, T* target,
                                           void (T::*callback)(engine::Ref*)) {
    return createShotAction(p, d, target, engine::callfuncN_selector(callback));
}
// Swing to angle degrees and back (0.2 s), then target->callback(the node); once.
engine::FiniteTimeAction* createThrowAction(float angle, engine::Ref* target, engine::SEL_CallFuncN callback);
template <class T>
engine::FiniteTimeAction* createThrowAction(float angle, T* target, void (T::*callback)(engine::Ref*)) {
    return createThrowAction(angle, target, engine::callfuncN_selector(callback));
}

// Three sparkle particle effects at the centre of node (left there), plus the collection sound once.
void showCollectEffect(engine::Node* node);
