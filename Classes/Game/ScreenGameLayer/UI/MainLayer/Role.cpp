/*
 * Gives the battle's figures a size and box taken from their body sprite, and plays what a
 * weapon's hit looks and sounds like. The look comes from the static data and is either particle
 * files or a frame animation, while the sound file is named from the weapon id. Effects become
 * children of the target's parent and remove themselves, so they need no bookkeeping and do not
 * end when the target is removed.
 */
#include "Role.h"

#include <string>
#include <vector>

#include "data/GameStatic.h"
#include "engine/actions/Actions.h"
#include "engine/media/Animation.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/ParticleSystem.h"
#include "kit/WySound.h"

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {
constexpr float kParticleEffectLife = 0.5f;
constexpr float kFrameEffectDelay = 0.05f;
constexpr int kHitEffectParticles = 0; // any other kind means particle files
} // namespace

const Size& Role::getContentSize() const {
    // Static because a reference is returned; a local size would be gone by the time the caller
    // reads it.
    static const Size kNone;
    return _bodySprite ? _bodySprite->getContentSize() : kNone;
}

Rect Role::getCollideRect() const {
    const Size& size = getContentSize();
    // The position is taken as the middle of the picture, so figures with another anchor need
    // their own version.
    return Rect(getPositionX() - size.width / 2, getPositionY() - size.height / 2, size.width, size.height);
}

void Role::makeHitEffect(int weaponId, engine::Node* target) {
    if (!target || !target->getParent()) return;
    const Json::Value& effect = GameStatic::getInstance()->getHitEffect(weaponId);
    // Both parts must be present and the name list filled; otherwise the hit shows no effect.
    if (!effect.isArray() || effect.size() < 2 || !effect[1].isArray() || effect[1].empty()) return;
    engine::Node* parent = target->getParent();
    // The target's own node size: containers (enemy, obstacle) have none, so this is its position.
    Point at(target->getPositionX(),
             target->getPositionY() + 0.1f * target->engine::Node::getContentSize().height);
    const Json::Value& names = effect[1];

    if (effect[0].asInt() != kHitEffectParticles) {
        for (Json::ArrayIndex i = 0; i < names.size(); ++i) {
            engine::ParticleSystem* particles = engine::ParticleSystem::create(names[i].asString().c_str());
            // A file that can't be loaded is skipped and the others still play.
            if (!particles) continue;
            particles->setPosition(at);
            parent->addChild(particles);
            // Removed by its own action, so nothing is called on it once the parent has gone.
            particles->runAction(engine::Sequence::createWithTwoActions(
                engine::DelayTime::create(kParticleEffectLife), engine::RemoveSelf::create()));
        }
        return;
    }

    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (Json::ArrayIndex i = 0; i < names.size(); ++i) {
        // Missing frames shorten the animation: four found frames last 0.2 s, three last 0.15 s.
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(names[i].asString()))
            frames.push_back(frame);
    }
    // Checked before the sprite is made, so no empty sprite is added to the parent.
    if (frames.empty()) return;
    engine::Sprite* sprite = engine::Sprite::create();
    if (!sprite) return;
    sprite->setPosition(at);
    parent->addChild(sprite);
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kFrameEffectDelay);
    // The sprite is removed when the animation ends, so its lifetime follows the number of frames.
    sprite->runAction(engine::Sequence::createWithTwoActions(engine::Animate::create(animation),
                                                             engine::RemoveSelf::create()));
}

void Role::playHitSound(int weaponId) {
    // Weapon 7 plays "sound/7_hit.wav"; unlike the effect, this needs no entry in the static data.
    std::string file = "sound/" + std::to_string(weaponId) + "_hit.wav";
    WySound::getInstance()->playEffect(file.c_str(), false);
}
