#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Flips the target's visibility `blinks` times over a duration (seconds): each blink is the
// opposite visibility for the first half of its slice and the original for the second.
// However it ends, finished or stopped early, the original visibility comes back.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned blinks);
    bool initWithDuration(float duration, unsigned blinks);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    unsigned _blinks = 0;
    bool _originalVisible = true;
};

// Does nothing for a duration (seconds): the gap in a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    void update(float) override {}
};

} // namespace engine
