#include "screens/PopupParts.h"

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
