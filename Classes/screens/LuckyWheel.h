#pragma once

#include <cstdint>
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

// What showing the wheel builds in a popup's content node.
struct LuckyWheelParts {
    SpineModel* model = nullptr;
    WyButton* spinButton = nullptr;
};

// Builds the wheel into content (W, H the screen size): the title "bigWheelTitle.png" at
// (W/2, 0.78H), the model at (W/2, 0.57H) reporting finished animations to target->rollOver, and
// the spin button "bigWheelRoll.png" at (W/2, 0.28H) calling target->spin.
LuckyWheelParts makeLuckyWheel(engine::Node* content, int priority, engine::Ref* target,
                               engine::SEL_CallFuncN spin, SEL_SpineComplete rollOver);
