#include "screens/PopupParts.h"

#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "engine/actions/Actions.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "kit/WyButton.h"
#include "shell/GameLayer.h"

namespace {
constexpr float kPressScale = 0.9f;
}

engine::Size popupScreenSize() {
    return GameLayer::instance()->getScreenSize();
}

engine::Sprite* addFrameSprite(engine::Node* parent, const char* frame, const engine::Point& pos) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite || !parent) return nullptr;
    sprite->setPosition(pos);
    parent->addChild(sprite);
    return sprite;
}

engine::LabelBMFont* addArtLabel(engine::Node* parent, const std::string& text, const engine::Point& pos) {
    engine::LabelBMFont* label = engine::LabelBMFont::create(text.c_str(), "art_0.fnt");
    if (!label || !parent) return nullptr;
    label->setPosition(pos);
    parent->addChild(label);
    return label;
}

WyButton* addFrameButton(engine::Node* parent, const char* frame, int priority, engine::Ref* target,
                         engine::SEL_CallFuncN selector, const engine::Point& pos) {
    WyButton* button = WyButton::buttonWithSpriteFrameName(frame, priority, target, selector, kPressScale);
    if (!button || !parent) return nullptr;
    button->setPosition(pos);
    parent->addChild(button);
    return button;
}

engine::FiniteTimeAction* bounceTo(float seconds, const engine::Point& pos) {
    return engine::EaseBounceOut::create(engine::MoveTo::create(seconds, pos));
}

void setButtonLive(WyButton* button, bool live) {
    if (button) button->setTouchEnabled(live);
}

void leaveWhenNoWayOut(engine::Node* popup, const engine::Node* wayOut, std::function<void()> leave) {
    if (wayOut || !popup) return;
    // An action: it goes with the popup if something else removes it first.
    popup->runAction(engine::CallFunc::create(std::move(leave)));
}

RewardPage makeRewardPage(engine::Node* content, const char* title, int priority, engine::Ref* target,
                          engine::SEL_CallFuncN ad, engine::SEL_CallFuncN collect,
                          engine::SEL_CallFunc revealed) {
    RewardPage page;
    if (!content) return page;
    const engine::Size screen = popupScreenSize();
    const float w = screen.width;
    const float h = screen.height;
    addFrameSprite(content, title, engine::Point(w / 2, h * 0.8f));
    if (SpineModel* granny = SpineModel::createWithFileName("nainai", "default", true)) {
        granny->playAnimation(0, "shouji", true);
        granny->setPosition(engine::Point(w / 2, h / 2));
        content->addChild(granny);
    }
    page.adButton = addFrameButton(content, "offlineRewardAdBtn.png", priority, target, ad,
                                   engine::Point(w / 2, h * 0.35f));
    page.collectButton = addFrameButton(content, "offlineRewardBtn.png", priority, target, collect,
                                        engine::Point(w / 2, h * 0.25f));
    if (page.collectButton) {
        page.collectButton->setVisible(false);
        page.collectButton->setScale(0.f);
    }
    content->runAction(
        engine::Sequence::create({bounceTo(0.5f, engine::Point(0, 0)), engine::DelayTime::create(1.5f),
                                  engine::CallFunc::create(target, revealed)}));
    return page;
}

void slideAwayThen(engine::Node* node, float delay, engine::Ref* target, engine::SEL_CallFunc done) {
    if (!node) return;
    engine::FiniteTimeAction* away = engine::MoveTo::create(0.5f, engine::Point(0, popupScreenSize().height));
    engine::FiniteTimeAction* then = engine::CallFunc::create(target, done);
    if (delay > 0.f)
        node->runAction(engine::Sequence::create({engine::DelayTime::create(delay), away, then}));
    else
        node->runAction(engine::Sequence::createWithTwoActions(away, then));
}

void revealPopupButton(WyButton* button) {
    if (!button) return;
    button->setVisible(true);
    button->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.f)));
}
