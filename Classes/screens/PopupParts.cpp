/*
 * Builds and animates the pieces that popups and level-up rows have in common. The small builders
 * attach a new node to a parent and answer it, or answer null with nothing attached, so the larger
 * ones can be composed from them and carry on when an image is missing. The parent owns the node;
 * the pointer answered is for further setup. Movement and delays run as actions on the nodes
 * concerned, so they end when those nodes are removed with cleanup.
 */
#include "screens/PopupParts.h"

#include <cstdio>

#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "engine/actions/Actions.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "kit/WyButton.h"
#include "kit/WyUtils.h"
#include "shell/GameLayer.h"

// The position is in the parent's coordinates. With a null parent the sprite is dropped and null
// answered, so a non-null result is known to be attached.
engine::Sprite* addFrameSprite(engine::Node* parent, const char* frame, const engine::Point& pos,
                               const engine::Point& anchor) {
    engine::Sprite* sprite = frame ? engine::Sprite::createWithSpriteFrameName(frame) : nullptr;
    if (!sprite || !parent) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(pos);
    parent->addChild(sprite);
    return sprite;
}

engine::LabelBMFont* addArtLabel(engine::Node* parent, const std::string& text, const engine::Point& pos,
                                 const engine::Point& anchor) {
    engine::LabelBMFont* label = engine::LabelBMFont::create(text.c_str(), "art_0.fnt");
    if (!label || !parent) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(pos);
    parent->addChild(label);
    return label;
}

WyButton* addFrameButton(engine::Node* parent, const char* frame, int priority, engine::Ref* target,
                         engine::SEL_CallFuncN selector, const engine::Point& pos) {
    WyButton* button =
        WyButton::buttonWithSpriteFrameName(frame, priority, target, selector, kButtonPressScale);
    if (!button || !parent) return nullptr;
    button->setPosition(pos);
    parent->addChild(button);
    return button;
}

// Answers the action without running it, so a caller can place it inside a sequence.
engine::FiniteTimeAction* bounceTo(float seconds, const engine::Point& pos) {
    return engine::EaseBounceOut::create(engine::MoveTo::create(seconds, pos));
}

// Changes touch handling alone; the button stays visible.
void setButtonLive(WyButton* button, bool live) {
    if (button) button->setTouchEnabled(live);
}

// Tests whether wayOut exists, not whether it is visible or live, so a button that is revealed
// later still counts.
void leaveWhenNoWayOut(engine::Node* popup, const engine::Node* wayOut, std::function<void()> leave) {
    if (wayOut || !popup) return;
    // An action: it goes with the popup if something else removes it first.
    popup->runAction(engine::CallFunc::create(std::move(leave)));
}

// The caller must have placed content at its starting point, since the slide ends at (0, 0).
// revealed is called 0.5 + 1.5 = 2 s after the actions start.
RewardPage makeRewardPage(engine::Node* content, const char* title, int priority, engine::Ref* target,
                          engine::SEL_CallFuncN ad, engine::SEL_CallFuncN collect,
                          engine::SEL_CallFunc revealed) {
    RewardPage page;
    if (!content) return page;
    const engine::Size screen = GameLayer::getScreenSize();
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
        // Hidden and shrunk to nothing, which is the state revealPopupButton grows it from.
        page.collectButton->setVisible(false);
        page.collectButton->setScale(0.f);
    }
    // Runs on content itself, so replacing the children does not stop it; revealed must cope with
    // the collect button being gone.
    content->runAction(
        engine::Sequence::create({bounceTo(0.5f, engine::Point(0, 0)), engine::DelayTime::create(1.5f),
                                  engine::CallFunc::create(target, revealed)}));
    return page;
}

// The reverse of the entrance: back up by one screen height in 0.5 s, then done. done hangs on the
// node's action, so it is not called for a null node or one removed before the slide ends.
void slideAwayThen(engine::Node* node, float delay, engine::Ref* target, engine::SEL_CallFunc done) {
    if (!node) return;
    engine::FiniteTimeAction* away =
        engine::MoveTo::create(0.5f, engine::Point(0, GameLayer::getScreenSize().height));
    engine::FiniteTimeAction* then = engine::CallFunc::create(target, done);
    // With a delay of 0.6, done comes after about 1.1 s; with none, after 0.5 s.
    if (delay > 0.f)
        node->runAction(engine::Sequence::create({engine::DelayTime::create(delay), away, then}));
    else
        node->runAction(engine::Sequence::createWithTwoActions(away, then));
}

namespace {
const engine::Color3B kPayoutColor(250, 241, 0);
const engine::Color3B kMultipleColor(255, 96, 64);

// Needs a non-null node. The easing overshoots the target scale briefly before settling on it.
void popUp(engine::Node* node, float scale) {
    node->setScale(0.f);
    node->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, scale)));
}
} // namespace

// Floats "+amount" over node but attaches it to holder, so the text does not depend on node
// staying in place. Answers null if node has no parent, as its position could not be converted.
engine::LabelBMFont* showPayout(engine::Node* holder, engine::Node* node, double amount) {
    if (!holder || !node || !node->getParent()) return nullptr;
    const engine::Size s = node->getContentSize();
    // node's position is in its parent's coordinates, so the parent does the conversion; going
    // through world space lets holder be in another branch of the tree.
    const engine::Point world = node->getParent()->convertToWorldSpace(node->getPosition());
    const engine::Point at = holder->convertToNodeSpace(world) + engine::Point(0.f, 0.5f * s.height);
    engine::LabelBMFont* label = addArtLabel(holder, "+" + RkGetFormatNumber(amount), at);
    if (!label) return nullptr;
    label->setColor(kPayoutColor);
    popUp(label, 1.4f);
    // Runs alongside the scaling from popUp. For a node 80 high, the label starts 40 above its
    // position and ends 80 above.
    label->runAction(engine::MoveBy::create(1.2f, engine::Point(0.f, 0.5f * s.height)));
    return label;
}

engine::LabelBMFont* showMultiple(engine::Node* parent, int multiple, const engine::Point& pos) {
    char text[16];
    // A multiple of 5 reads "x5!"; the buffer bounds the text for larger numbers.
    std::snprintf(text, sizeof text, "x%d!", multiple);
    engine::LabelBMFont* label = addArtLabel(parent, text, pos);
    if (!label) return nullptr;
    label->setColor(kMultipleColor);
    popUp(label, 1.8f);
    return label;
}

// Grows from the current scale to 1, so the bounce shows when the button was left at scale 0, as
// makeRewardPage does.
void revealPopupButton(WyButton* button) {
    if (!button) return;
    button->setVisible(true);
    button->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.f)));
}

// The format must hold exactly one int conversion; results beyond 95 characters are cut.
std::string levelUpFrameName(const char* format, int id) {
    char name[96];
    std::snprintf(name, sizeof name, format, id);
    return name;
}

// Added at the origin first because its position depends on its own size. A missing icon still
// leaves the holder, which is answered for further decoration.
engine::Sprite* levelUpIconHolder(engine::Node* cell, const char* holder, const std::string& icon,
                                  float cellHeight) {
    engine::Sprite* sprite = addFrameSprite(cell, holder, engine::Point());
    if (!sprite) return nullptr;
    const engine::Size hs = sprite->getContentSize();
    sprite->setPosition(engine::Point(0.6f * hs.width, 0.5f * cellHeight));
    addFrameSprite(sprite, icon, engine::Point(0.5f * hs.width, 0.5f * hs.height));
    return sprite;
}

void levelUpLockedRow(engine::Node* cell, const std::string& icon, const std::string& name, int unlockStage) {
    if (!cell) return;
    const engine::Point leftMiddle(0.f, 0.5f);
    // The background gives the cell its size, so this has to come before the size is read for the
    // layout below. Without it, the cell keeps the size it had.
    if (engine::Sprite* background = addFrameSprite(cell, "menuCellBg_jy.png", engine::Point())) {
        const engine::Size size = background->getContentSize();
        cell->setContentSize(size);
        background->setPosition(engine::Point(0.5f * size.width, 0.5f * size.height));
    }
    const engine::Size c = cell->getContentSize();
    if (engine::Sprite* holder = levelUpIconHolder(cell, "weaponIconDi_jy.png", icon, c.height)) {
        const engine::Size hs = holder->getContentSize();
        // The lock's lower right corner sits on the holder's lower right corner.
        addFrameSprite(holder, "lock.png", engine::Point(hs.width, 0.f), engine::Point(1.f, 0.f));
    }
    addArtLabel(cell, name, engine::Point(0.3f * c.width, 0.65f * c.height), leftMiddle);
    // Stages count from zero and are shown from one: stage 4 reads "unlock level: 5".
    addArtLabel(cell, levelUpFrameName("unlock level: %d", unlockStage + 1),
                engine::Point(0.3f * c.width, 0.35f * c.height), leftMiddle);
}

engine::LabelBMFont* addFittedLabel(engine::Node* parent, const std::string& text, const engine::Point& pos,
                                    float scale, float maxWidth) {
    engine::LabelBMFont* label = addArtLabel(parent, text, pos, engine::Point(0.f, 0.5f));
    if (!label) return nullptr;
    const float width = label->getContentSize().width;
    // Shrinks the text just enough to fit. A label 300 wide at scale 0.7 takes 210; with maxWidth
    // 180 the scale becomes 180 / 300 = 0.6. The second test keeps an empty label from dividing by
    // zero.
    if (width * scale > maxWidth && width > 0.f) scale = maxWidth / width;
    label->setScale(scale);
    return label;
}

engine::Sprite* addMarkBeside(engine::Node* node, const char* frame) {
    if (!node) return nullptr;
    engine::Sprite* mark = addFrameSprite(node, frame, engine::Point());
    if (!mark) return nullptr;
    constexpr float kGap = 6.f;
    // Lies outside node's left edge, at half its height. A mark 40 wide gets x = -20 - 6 = -26.
    mark->setPosition(
        engine::Point(-0.5f * mark->getContentSize().width - kGap, 0.5f * node->getContentSize().height));
    return mark;
}

engine::Sprite* addPulsingGlow(engine::Node* node, const char* frame) {
    if (!node) return nullptr;
    engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName(frame);
    if (!glow) return nullptr;
    const engine::Size s = node->getContentSize();
    glow->setPosition(engine::Point(0.5f * s.width, 0.5f * s.height));
    // The order of -1 puts the glow behind node's own picture, so it shows around the edges. As a
    // child it moves and disappears with node.
    node->addChild(glow, -1);
    // One pulse lasts 1.2 s, dimming to opacity 110 and returning to full.
    glow->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeTo::create(0.6f, 110), engine::FadeTo::create(0.6f, 255)})));
    return glow;
}

// base must not be null; it is the file name up to the number, so "a" would load "a_1.plist" to
// "a_3.plist". A file that fails to load is skipped without stopping the others.
void levelUpEffect(engine::Node* parent, const char* base, const engine::Point& pos) {
    if (!parent) return;
    for (int i = 1; i <= 3; ++i) {
        const std::string file = std::string(base) + "_" + std::to_string(i) + ".plist";
        engine::ParticleSystem* effect = engine::ParticleSystem::create(file.c_str());
        if (!effect) continue;
        effect->setPosition(pos);
        parent->addChild(effect);
        // Gives the effect one second and then removes it, so repeated level-ups do not pile up
        // particle nodes under parent.
        effect->runAction(
            engine::Sequence::create({engine::DelayTime::create(1.f), engine::RemoveSelf::create()}));
    }
}
