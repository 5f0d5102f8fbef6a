/*
 * Plays the monster's reactions and reports the area in which it can be hit. A hit blocks further
 * reactions until the model reports the end of "hit"; aniOver() then returns to idling, or keeps
 * shaking once the monster is defeated.
 */
#include "Enemy.h"

#include "data/GamePersistence.h"
#include "engine/actions/Actions.h"
#include "engine/scene/ParticleSystem.h"
#include "kit/WyUtils.h"
#include "shell/GameLayer.h"
#include "shell/WyPlatform.h"

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {
constexpr float kHitCircleLife = 0.3f;
} // namespace

Enemy* Enemy::create(int enemyId) {
    auto* enemy = new Enemy();
    if (!enemy->init(enemyId)) {
        delete enemy;
        return nullptr;
    }
    enemy->autorelease();
    return enemy;
}

bool Enemy::init(int enemyId) {
    if (!Node::init()) return false;
    _hit = false;
    _defeated = false;
    _roleId = enemyId;
    _hp = GamePersistence::getInstance()->getCurEnemyHp();
    _model = SpineModel::createWithFileName(RkStringFromInteger(enemyId), "default", true);
    if (_model) {
        _model->setCompleteListener(this, &Enemy::aniOver);
        addChild(_model);
    }
    stay();
    return true;
}

void Enemy::stay() {
    if (_model) _model->playAnimation(0, "daiji", true);
}

void Enemy::playBeatenAnimation(int weaponId) {
    // The flag is cleared in aniOver(), so quick hits do not restart the animation or pile up
    // effects.
    if (_hit) return;
    _hit = true;
    if (_model) _model->playAnimation(0, "hit", false);
    makeHitEffect(weaponId, this);
    playHitSound(weaponId);
    if (engine::Node* parent = getParent()) {
        if (engine::ParticleSystem* circle = engine::ParticleSystem::create("effect/guangquan.plist")) {
            circle->setPosition(getPositionX(), getPositionY() + 0.1f * getContentSize().height);
            // Added to the parent behind the monster, so the ring stays where the hit happened
            // while the monster swings on.
            parent->addChild(circle, -1);
            circle->runAction(engine::Sequence::createWithTwoActions(
                engine::DelayTime::create(kHitCircleLife), engine::RemoveSelf::create()));
        }
    }
    vibrateShot();
}

void Enemy::playWinAnimation() {
    if (_model) _model->playAnimation(0, "lose", true);
}

void Enemy::playLoseAnimation() {
    // Set first, so that a hit animation ending from now on leads to the endless shake instead of
    // idling.
    _defeated = true;
    _winner = SpineModel::createWithFileName("Winner", "default", true);
    if (!_winner) return;
    _winner->setEventListener(this, &Enemy::eventTrigger);
    _winner->playAnimation(0, "winner", false);
    addChild(_winner);
}

Size Enemy::getContentSize() const {
    return _model ? _model->getBoundingBox().size : Size();
}

Rect Enemy::getCollideRect() const {
    // A model of 200 x 300 at (320, 500) gives a rectangle starting at (220, 520).
    Size size = getContentSize();
    // The bottom is raised by a tenth of the width, as the monsters' pictures are drawn.
    return Rect(getPositionX() - 0.5f * size.width, getPositionY() + 0.1f * size.width, size.width,
                size.height);
}

void Enemy::aniOver(SpineModel*, const std::string& animationName) {
    // The idle and "lose" loops need no follow-up.
    if (animationName != "hit") return;
    _hit = false;
    if (!_defeated) {
        stay();
        return;
    }
    // The beaten monster keeps shaking under the victory effect.
    if (_model) {
        // The looped "hit" would otherwise report each round and be started afresh from here.
        _model->removeCompleteListener();
        _model->playAnimation(0, "hit", true);
    }
}

void Enemy::eventTrigger(SpineModel*, const std::string& eventName, int, float, const std::string&) {
    if (eventName != "boom") return;
    GameLayer::instance()->createShake();
    // Hidden, not removed: position and size can still be asked for afterwards.
    if (_model) _model->setVisible(false);
}
