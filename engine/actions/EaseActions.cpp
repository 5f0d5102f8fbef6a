/*
 * Wraps an interval action so that its progress passes through a curve first. The wrapper keeps
 * the clock: its inherited step calls update, which feeds the eased value straight to the inner
 * action's update. The inner action is started and stopped along with the wrapper but is not
 * stepped, so its own elapsed time stays at 0. Two macros generate the create and ease methods of
 * most classes.
 */
#include "engine/actions/EaseActions.h"

#include "engine/actions/ActionSupport.h"
#include "engine/actions/EaseCurves.h"

namespace engine {

ActionEase::~ActionEase() {
    safeRelease(_inner);
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    if (!ActionInterval::initWithDuration(action->getDuration())) return false;
    // The wrapper owns a reference to the inner action until its destructor. A null action is
    // refused earlier, which makes the create functions delete the wrapper and answer null.
    assignRetained(_inner, action);
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action needs its own start, since that is where actions such as Blink record the
    // target's initial state.
    _inner->startWithTarget(target);
}

void ActionEase::update(float t) {
    if (!_target) return;
    // The inner update may run a callback that removes this action; the guard keeps the wrapper,
    // and with it _inner, alive until the call returns.
    RetainGuard guard(this);
    _inner->update(ease(t));
}

void ActionEase::stop() {
    // Lets the inner action do its own clean-up, such as Blink restoring visibility.
    _inner->stop();
    ActionInterval::stop();
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    if (!ActionEase::initWithAction(action)) return false;
    _rate = rate;
    return true;
}

// The second argument is pasted after easing::, so it must name a curve that takes t and a rate.
// Rate curves get the _rate stored at the time of the call, so setRate takes effect on the next
// update.
#define ENGINE_EASE_RATE_ACTION_IMPL(Name, curve)                                                            \
    Name* Name::create(ActionInterval* action, float rate) {                                                 \
        auto* eased = new Name();                                                                            \
        return autoreleasedOrNull(eased, eased->initWithAction(action, rate));                               \
    }                                                                                                        \
    float Name::ease(float t) const {                                                                        \
        return easing::curve(t, _rate);                                                                      \
    }

#define ENGINE_EASE_ACTION_IMPL(Name, curve)                                                                 \
    Name* Name::create(ActionInterval* action) {                                                             \
        auto* eased = new Name();                                                                            \
        return autoreleasedOrNull(eased, eased->initWithAction(action));                                     \
    }                                                                                                        \
    float Name::ease(float t) const {                                                                        \
        return easing::curve(t);                                                                             \
    }

// Each line pairs a class declared in the header with its curve.
ENGINE_EASE_RATE_ACTION_IMPL(EaseIn, easeIn)
ENGINE_EASE_RATE_ACTION_IMPL(EaseOut, easeOut)
ENGINE_EASE_RATE_ACTION_IMPL(EaseInOut, easeInOut)
ENGINE_EASE_ACTION_IMPL(EaseSineIn, sineIn)
ENGINE_EASE_ACTION_IMPL(EaseSineOut, sineOut)
ENGINE_EASE_ACTION_IMPL(EaseSineInOut, sineInOut)
ENGINE_EASE_ACTION_IMPL(EaseExponentialIn, exponentialIn)
ENGINE_EASE_ACTION_IMPL(EaseExponentialOut, exponentialOut)
ENGINE_EASE_ACTION_IMPL(EaseBackIn, backIn)
ENGINE_EASE_ACTION_IMPL(EaseBackOut, backOut)
ENGINE_EASE_ACTION_IMPL(EaseBounceIn, bounceIn)
ENGINE_EASE_ACTION_IMPL(EaseBounceOut, bounceOut)
ENGINE_EASE_ACTION_IMPL(EaseBounceInOut, bounceInOut)

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    auto* eased = new EaseElasticOut();
    eased->_period = period;
    return autoreleasedOrNull(eased, eased->initWithAction(action));
}

float EaseElasticOut::ease(float t) const {
    // Written out by hand because this curve takes a period besides t.
    return easing::elasticOut(t, _period);
}

} // namespace engine
