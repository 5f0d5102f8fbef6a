/*
 * Builds the pieces that the shop's rows are put together from: sprites, bitmap-font labels, icon
 * holders, whole locked rows and short particle bursts. The row and holder builders go through
 * levelUpSprite and levelUpLabel, which attach the new node to its parent, so callers borrow the
 * returned pointer for as long as the parent keeps the child. Positions are worked out from the
 * size of the frame or cell around a piece, so the outer piece has to exist first. Nothing is
 * remembered between calls.
 */
#include "screens/LevelUpParts.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

// The format must take exactly one int, which nothing here checks. With "weapon_icon_%d.png" and 3
// it gives "weapon_icon_3.png"; a result longer than 95 characters is cut to fit the buffer.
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

engine::Sprite* levelUpIconHolder(engine::Node* cell, const char* holder, const std::string& icon,
                                  float cellHeight) {
    engine::Sprite* sprite = levelUpSprite(cell, holder, engine::Point());
    if (!sprite) return nullptr;
    const engine::Size hs = sprite->getContentSize();
    // The holder's position depends on its own width, so it is made at the origin and moved here.
    // A holder 100 wide in a cell 120 high has its centre at (60, 60), leaving 10 free on its
    // left.
    sprite->setPosition(engine::Point(0.6f * hs.width, 0.5f * cellHeight));
    levelUpSprite(sprite, icon, engine::Point(0.5f * hs.width, 0.5f * hs.height));
    return sprite;
}

void levelUpLockedRow(engine::Node* cell, const std::string& icon, const std::string& name, int unlockStage) {
    if (!cell) return;
    const engine::Point leftMiddle(0.f, 0.5f);
    if (engine::Sprite* background = levelUpSprite(cell, "menuCellBg_jy.png", engine::Point())) {
        const engine::Size size = background->getContentSize();
        // This must precede the read of the cell's size below, because the holder and both labels
        // are placed in fractions of it. Without the background frame the cell keeps the size it
        // already had.
        cell->setContentSize(size);
        background->setPosition(engine::Point(0.5f * size.width, 0.5f * size.height));
    }
    const engine::Size c = cell->getContentSize();
    if (engine::Sprite* holder = levelUpIconHolder(cell, "weaponIconDi_jy.png", icon, c.height)) {
        const engine::Size hs = holder->getContentSize();
        levelUpSprite(holder, "lock.png", engine::Point(hs.width, 0.f), engine::Point(1.f, 0.f));
    }
    levelUpLabel(cell, name, engine::Point(0.3f * c.width, 0.65f * c.height), leftMiddle);
    // Stages count from 0 in the data and from 1 on screen: unlockStage 4 reads "unlock level: 5".
    levelUpLabel(cell, levelUpFrameName("unlock level: %d", unlockStage + 1),
                 engine::Point(0.3f * c.width, 0.35f * c.height), leftMiddle);
}

void levelUpEffect(engine::Node* parent, const char* base, const engine::Point& pos) {
    if (!parent) return;
    for (int i = 1; i <= 3; ++i) {
        const std::string file = std::string(base) + "_" + std::to_string(i) + ".plist";
        engine::ParticleSystem* effect = engine::ParticleSystem::create(file.c_str());
        // A missing file drops its own layer of the effect and the other numbers are still tried.
        if (!effect) continue;
        effect->setPosition(pos);
        parent->addChild(effect);
        effect->runAction(
            engine::Sequence::create({engine::DelayTime::create(1.f), engine::RemoveSelf::create()}));
    }
}
