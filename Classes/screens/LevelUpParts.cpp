#include "screens/LevelUpParts.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

std::string levelUpFrameName(const char* format, int id) {
    char name[96];
    std::snprintf(name, sizeof name, format, id);
    return name;
}

engine::Sprite* levelUpSprite(engine::Node* parent, const std::string& frame, const engine::Point& pos,
                              const engine::Point& anchor) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame.c_str());
    if (!sprite || !parent) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(pos);
    parent->addChild(sprite);
    return sprite;
}

engine::LabelBMFont* levelUpLabel(engine::Node* parent, const std::string& text, const engine::Point& pos,
                                  const engine::Point& anchor) {
    engine::LabelBMFont* label = engine::LabelBMFont::create(text.c_str(), "art_0.fnt");
    if (!label || !parent) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(pos);
    parent->addChild(label);
    return label;
}

void levelUpEffect(engine::Node* parent, const char* base, const engine::Point& pos) {
    if (!parent) return;
    for (int i = 1; i <= 3; ++i) {
        const std::string file = std::string(base) + "_" + std::to_string(i) + ".plist";
        engine::ParticleSystem* effect = engine::ParticleSystem::create(file.c_str());
        if (!effect) continue;
        effect->setPosition(pos);
        parent->addChild(effect);
        effect->runAction(
            engine::Sequence::create({engine::DelayTime::create(1.f), engine::RemoveSelf::create()}));
    }
}
