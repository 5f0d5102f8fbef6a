#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Runs an interval action with its progress reshaped by a time curve (engine/actions/
// EaseCurves.h). The duration is the inner action's; the inner action still ends exactly on
// its end value.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

    ActionInterval* getInnerAction() const { return _inner; }

protected:
    bool initWithAction(ActionInterval* action);
    // The curve: progress 0..1 in, eased progress out.
    virtual float ease(float t) const = 0;

    ActionInterval* _inner = nullptr;
};

// An easing with a rate: the power of the curve.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

protected:
    bool initWithAction(ActionInterval* action, float rate);
    float _rate = 2.f;
};

// Each create answers an autoreleased action, or null without an inner action.
#define ENGINE_EASE_RATE_ACTION(Name)                                                                        \
    class Name : public EaseRateAction {                                                                     \
    public:                                                                                                  \
        static Name* create(ActionInterval* action, float rate);                                             \
                                                                                                             \
    protected:                                                                                               \
        float ease(float t) const override;                                                                  \
    };

#define ENGINE_EASE_ACTION(Name)                                                                             \
    class Name : public ActionEase {                                                                         \
    public:                                                                                                  \
        static Name* create(ActionInterval* action);                                                         \
                                                                                                             \
    protected:                                                                                               \
        float ease(float t) const override;                                                                  \
    };

ENGINE_EASE_RATE_ACTION(EaseIn)
ENGINE_EASE_RATE_ACTION(EaseOut)
ENGINE_EASE_RATE_ACTION(EaseInOut)
ENGINE_EASE_ACTION(EaseSineIn)
ENGINE_EASE_ACTION(EaseSineOut)
ENGINE_EASE_ACTION(EaseSineInOut)
ENGINE_EASE_ACTION(EaseExponentialIn)
ENGINE_EASE_ACTION(EaseExponentialOut)
ENGINE_EASE_ACTION(EaseBackIn)
ENGINE_EASE_ACTION(EaseBackOut)
ENGINE_EASE_ACTION(EaseBounceIn)
ENGINE_EASE_ACTION(EaseBounceOut)
ENGINE_EASE_ACTION(EaseBounceInOut)

#undef ENGINE_EASE_RATE_ACTION
#undef ENGINE_EASE_ACTION

// Springs past the end and settles on it; the period is a fraction of the duration.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);

    float getPeriod() const { return _period; }

protected:
    float ease(float t) const override;
    float _period = 0.3f;
};

} // namespace engine
