#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "engine/base/Callback.h"
#include "engine/base/Geometry.h"

class WyButton;

// The lucky wheel that multiplies a reward after a watched advertisement: eight sectors, five of
// x2, two of x5 and one of x10, each with its own spin animation "to<multiple>_<slot>" on the
// skeleton "zhuanpan". Shared by the offline reward and the stage collection.

struct LuckyWheelOutcome {
    int multiple = 2;
    int slot = 1;
};

// The outcome of two 32-bit draws: the first's lowest 3 bits pick the multiple (0-4: x2, 5-6: x5,
// 7: x10); the second picks the slot (x2: second mod 5 + 1, x5: lowest bit + 1, x10: always 1).
LuckyWheelOutcome luckyWheelOutcomeOf(std::uint32_t first, std::uint32_t second);
// Draws an outcome from the engine's random source (the second draw only when it matters).
LuckyWheelOutcome drawLuckyWheelOutcome();
// "to<multiple>_<slot>", the spin animation of the outcome.
std::string luckyWheelAnimation(const LuckyWheelOutcome& outcome);

// The multiplier of the login reward's advertisement: lowest 3 bits 0-4 give 2, 5-6 give 5, 7 gives 10.
int loginRewardMultipleOf(std::uint32_t draw);

// What a reward popup keeps while its reward goes through the advertisement and the wheel. The
// advertisement's reward (message 2) answers whichever popup asked, so a popup acts on it only after
// asking itself; it spins once and pays once. The nodes it answers belong to the popup's content.
class LuckyWheelFlow {
public:
    // The advertisement button was pressed: the next message 2 is ours. False (nothing asked) once paid.
    bool askForAd();
    // The advertisement could not be shown: the request is over.
    void adFailed() { _waitingForAd = false; }
    // Message 2: when this popup asked and has neither paid nor shown the wheel, replaces content's
    // children with the wheel and answers true. W, H the screen size: the title "bigWheelTitle.png" at
    // (W/2, 0.78H), the model at (W/2, 0.57H) reporting finished animations to target->rollOver, and
    // the spin button "bigWheelRoll.png" at (W/2, 0.28H) calling target->spin.
    bool showWheel(engine::Node* content, int priority, engine::Ref* target, engine::SEL_CallFuncN spin,
                   SEL_SpineComplete rollOver);
    // Spin button: the first press draws the outcome, plays its animation and the wheel's sound and
    // answers its multiple; later presses answer 0.
    int spin();
    // The drawn outcome's animation is playing: its end will finish the spin. False without a model
    // or without that animation (an unreadable skeleton).
    bool isSpinAnimated() const { return _animated; }
    // After a spin: the popup's settle (its rollOver, which the animation's end calls as well) is
    // called at once when the spin is not animated, else after kSpinSecondsAtMost whatever the
    // animation's length: one that runs longer is posed at its end then, on the drawn sector.
    void settleSpin(std::function<void()> settle);
    // The longest a spin is watched before its collect button shows (the shipped spins last 3 s).
    static constexpr float kSpinSecondsAtMost = 5.f;
    // The spin is over: the spin button becomes a collect button "offlineRewardBtn.png" in its place
    // calling target->collect, answered so the popup can label it, and the multiple won shows above
    // it; null when there is nothing to finish (no spin yet, or finished already) or when the button
    // cannot be built.
    WyButton* finishSpin(int priority, engine::Ref* target, engine::SEL_CallFuncN collect);
    // A collect button was pressed: true the first time only. The multiple won makes way for what is
    // paid.
    bool collect();

    bool isPaid() const { return _paid; }
    bool isSpinOver() const { return _spinOver; }
    // The wheel's model, null before the wheel shows (or when its files are missing).
    SpineModel* model() const { return _model; }
    // The spin button, then the collect button that replaced it; null before the wheel shows.
    WyButton* button() const { return _button; }

private:
    SpineModel* _model = nullptr;
    WyButton* _button = nullptr;
    bool _waitingForAd = false;
    bool _spun = false;
    int _multiple = 0;
    engine::Node* _multipleLabel = nullptr;
    bool _animated = false;
    bool _spinOver = false;
    bool _paid = false;
};
