/*
 * Turns random draws into a reward multiple and leads a popup through the wheel that shows it. The
 * outcome functions map a draw to a multiple and a slot, and those two numbers name the animation
 * to play. LuckyWheelFlow keeps the order: askForAd, showWheel, spin, settleSpin, finishSpin,
 * collect, with flags that refuse a step out of turn. collect also serves a plain payment that
 * skips the wheel. The flow keeps bare pointers to nodes in the popup's content, so it must not be
 * used after that content is destroyed.
 */
#include "screens/LuckyWheel.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/platform/Random.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/skeleton/AnimationState.h"
#include "kit/WyButton.h"
#include "kit/WySound.h"
#include "screens/PopupParts.h"
#include "shell/GameLayer.h"

namespace {
// What showing the wheel builds in a popup's content node.
struct LuckyWheelParts {
    SpineModel* model = nullptr;
    WyButton* spinButton = nullptr;
};

// The model and the button are built independently and either may come back null, so the caller
// has to check both.
LuckyWheelParts makeLuckyWheel(engine::Node* content, int priority, engine::Ref* target,
                               engine::SEL_CallFuncN spin, SEL_SpineComplete rollOver) {
    LuckyWheelParts parts;
    if (!content) return parts;
    const engine::Size screen = GameLayer::getScreenSize();
    const float w = screen.width;
    const float h = screen.height;
    addFrameSprite(content, "bigWheelTitle.png", engine::Point(w / 2, h * 0.78f));
    parts.model = SpineModel::createWithFileName("zhuanpan", "default", true);
    if (parts.model) {
        parts.model->setPosition(engine::Point(w / 2, h * 0.57f));
        parts.model->setCompleteListener(target, rollOver);
        content->addChild(parts.model);
    }
    parts.spinButton =
        addFrameButton(content, "bigWheelRoll.png", priority, target, spin, engine::Point(w / 2, h * 0.28f));
    return parts;
}

// Evenly spread draws give x2 five times in eight, x5 twice and x10 once, an average of 3.75. For
// example, 13 & 7 is 5, which gives 5.
int multipleOfLowBits(std::uint32_t draw) {
    std::uint32_t r = draw & 7u;
    if (r <= 4) return 2;
    if (r <= 6) return 5;
    return 10;
}
} // namespace

// Deterministic, so the same draws give the same outcome. first 8 has low bits 0, so x2, and
// second 7 gives 7 % 5 + 1 = slot 3; first 6 with second 3 gives x5, slot 2.
LuckyWheelOutcome luckyWheelOutcomeOf(std::uint32_t first, std::uint32_t second) {
    LuckyWheelOutcome outcome;
    outcome.multiple = multipleOfLowBits(first);
    if (outcome.multiple == 2)
        outcome.slot = static_cast<int>(second % 5u) + 1;
    else if (outcome.multiple == 5)
        outcome.slot = static_cast<int>(second & 1u) + 1;
    else
        outcome.slot = 1;
    return outcome;
}

LuckyWheelOutcome drawLuckyWheelOutcome() {
    std::uint32_t first = engine::Random::next32();
    // x10 has a single slot, so the 0 passed here has no effect and one random value is consumed
    // instead of two.
    if (multipleOfLowBits(first) == 10) return luckyWheelOutcomeOf(first, 0);
    return luckyWheelOutcomeOf(first, engine::Random::next32());
}

std::string luckyWheelAnimation(const LuckyWheelOutcome& outcome) {
    char name[32];
    std::snprintf(name, sizeof name, "to%d_%d", outcome.multiple, outcome.slot);
    return name;
}

// Shares the wheel's table, so a change to those odds changes the login reward as well.
int loginRewardMultipleOf(std::uint32_t draw) {
    return multipleOfLowBits(draw);
}

bool LuckyWheelFlow::askForAd() {
    if (_paid) return false;
    _waitingForAd = true;
    return true;
}

bool LuckyWheelFlow::showWheel(engine::Node* content, int priority, engine::Ref* target,
                               engine::SEL_CallFuncN spin, SEL_SpineComplete rollOver) {
    // A repeated message fails here: the request was cleared by the first one, and an existing
    // model blocks another showing even after a new request.
    if (!_waitingForAd || _paid || _model || !content) return false;
    _waitingForAd = false;
    // Removes the popup's old buttons, so the caller must drop its own pointers to them once this
    // returns true.
    content->removeAllChildrenWithCleanup(true);
    const LuckyWheelParts wheel = makeLuckyWheel(content, priority, target, spin, rollOver);
    _model = wheel.model;
    _button = wheel.spinButton;
    return true;
}

int LuckyWheelFlow::spin() {
    // 0 is not a possible multiple, so callers can read it as nothing to do.
    if (_spun) return 0;
    _spun = true;
    const LuckyWheelOutcome outcome = drawLuckyWheelOutcome();
    const std::string animation = luckyWheelAnimation(outcome);
    // A name the skeleton lacks must not count as animated, or settleSpin would wait for nothing.
    // The outcome stands even without a model.
    _animated = _model && _model->getTimeWithAnimationName(animation) > 0.f;
    if (_model) _model->playAnimation(0, animation, false);
    WySound::getInstance()->playEffect("sound/bigWheel.wav", false);
    _multiple = outcome.multiple;
    return outcome.multiple;
}

// settle can be called twice, by the animation's end and by this timer, so it has to tolerate the
// second call.
void LuckyWheelFlow::settleSpin(std::function<void()> settle) {
    if (!settle) return;
    if (!_animated || !_model) {
        settle();
        return;
    }
    SpineModel* model = _model;
    // On the model: the action goes with it when the popup's content is cleared or closed.
    model->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSpinSecondsAtMost), engine::CallFunc::create([model, settle] {
             engine::SkeletonNode* skeleton = model->getSkeleton();
             engine::TrackEntry* spin = skeleton ? skeleton->getCurrent(0) : nullptr;
             if (spin && spin->time < spin->endTime) spin->time = spin->endTime;
             settle();
         })}));
}

WyButton* LuckyWheelFlow::finishSpin(int priority, engine::Ref* target, engine::SEL_CallFuncN collect) {
    if (!_spun || _spinOver) return nullptr;
    // Set before the button test, so a caller that gets null can still see through isSpinOver that
    // the spin has ended.
    _spinOver = true;
    if (!_button) return nullptr;
    // Parent and position are read first because removal may destroy the button.
    engine::Node* parent = _button->getParent();
    const engine::Point position = _button->getPosition();
    _button->removeFromParentAndCleanup(true);
    _button = addFrameButton(parent, "offlineRewardBtn.png", priority, target, collect, position);
    // Between the wheel and the collect button: what the spin won.
    if (_button)
        _multipleLabel =
            showMultiple(parent, _multiple, position + engine::Point(0.f, _button->getContentSize().height));
    return _button;
}

bool LuckyWheelFlow::collect() {
    if (_paid) return false;
    _paid = true;
    if (_multipleLabel) _multipleLabel->setVisible(false);
    return true;
}
