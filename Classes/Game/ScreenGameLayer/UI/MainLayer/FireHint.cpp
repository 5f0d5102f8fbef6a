/*
 * Assembles the hint from a finger picture above the origin and a text below it, using whichever
 * of the two could be loaded.
 */
#include "Game/ScreenGameLayer/UI/MainLayer/FireHint.h"

#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "kit/WyActions.h"

using engine::Point;

engine::Node* makeFireHint() {
    engine::Sprite* finger = engine::Sprite::createWithSpriteFrameName("holdHintFinger.png");
    engine::LabelBMFont* label = engine::LabelBMFont::create("Hold to fire", "art_0.fnt");
    if (!finger && !label) return nullptr;
    engine::Node* hint = engine::Node::create();
    if (finger) {
        // Raised by half its height, so the fingertip end stays near the origin.
        finger->setPosition(Point(0.f, 0.5f * finger->getContentSize().height));
        finger->runAction(createBreathAnimationAction(1.f));
        hint->addChild(finger);
    }
    if (label) {
        // A text 50 points high is lowered by 30, five more than half, which leaves a small gap.
        label->setPosition(Point(0.f, -0.6f * label->getContentSize().height));
        hint->addChild(label);
    }
    return hint;
}
