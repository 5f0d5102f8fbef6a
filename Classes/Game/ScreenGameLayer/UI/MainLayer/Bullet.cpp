/*
 * Sets up a projectile from the weapon its shooter carries, either as a new node or by refitting
 * one kept for reuse. Both ways end in setUp, which copies the weapon's values and places the
 * bullet at the muzzle, so what differs between them is how the sprite is obtained and reset.
 */
#include "Bullet.h"

#include "Attacker.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/actions/Actions.h"
#include "engine/media/SpriteFrameCache.h"

using engine::Point;

namespace {
constexpr float kSpinTurn = 0.2f;
} // namespace

Bullet* Bullet::createBullet(Attacker* shooter) {
    auto* bullet = new Bullet();
    if (!bullet->initWithAttacker(shooter)) {
        delete bullet;
        return nullptr;
    }
    bullet->autorelease();
    return bullet;
}

bool Bullet::initWithAttacker(Attacker* shooter) {
    if (!shooter || !Node::init()) return false;
    // A missing frame still gives a bullet that flies and hits, only unseen.
    _sprite = engine::Sprite::createWithSpriteFrameName(shooter->getBulletName().c_str());
    if (!_sprite) _sprite = engine::Sprite::create();
    addChild(_sprite);
    setUp(shooter);
    return true;
}

Bullet::~Bullet() {
    // Pairs with the one retain in setUp.
    engine::safeRelease(_spin);
}

bool Bullet::resetForReuse(Attacker* shooter) {
    // Tested before anything is changed. The same weapon also means the same spin setting, so the
    // anchor and the kept spin action still fit.
    if (!shooter || shooter->getWeaponId() != _weaponId || !_sprite) return false;
    setTag(kInvalidTag);
    setUserData(nullptr);
    setVisible(true);
    setScale(1.f);
    // Heading and sprite are both cleared, because the previous flight left its angle in them.
    _rotation = 0.f;
    _sprite->setRotation(0.f);
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->findSpriteFrame(shooter->getBulletName()))
        _sprite->setDisplayFrame(frame);
    setUp(shooter);
    return true;
}

void Bullet::setUp(Attacker* shooter) {
    _shooter = shooter;
    _weaponId = shooter->getWeaponId();
    _type = GameStatic::getInstance()->getBulletType(_weaponId);
    _spinning = GameStatic::getInstance()->getWeaponBulletRotate(_weaponId);
    // Copied at the start, so a later upgrade does not change a bullet already set up.
    _power = GamePersistence::getInstance()->getWeaponPower(_weaponId);

    Point p = shooter->getBulletPos();
    if (_spinning) {
        // Created once and retained, since the sprite lets go of the action on clean-up; a reused
        // bullet runs the same one again.
        if (!_spin) {
            _spin = engine::RepeatForever::create(engine::RotateBy::create(kSpinTurn, 360.f));
            engine::safeRetain(_spin);
        }
        if (_spin) _sprite->runAction(_spin);
        setPosition(p);
    } else {
        _sprite->setAnchorPoint(Point(0.5f, 0.f));
        // Lowered by half its height because the sprite stands on its lower edge: 40 points high
        // with the muzzle at 200, it starts at 180 and is centred on the muzzle.
        setPosition(p.x, p.y - 0.5f * _sprite->getContentSize().height);
    }
}

void Bullet::setRotation(float degrees) {
    _rotation = degrees;
    // A spinning sprite is turned by its action, so only the heading is stored.
    if (!_spinning && _sprite) _sprite->setRotation(degrees);
}

const engine::Size& Bullet::getContentSize() const {
    return _sprite ? _sprite->getContentSize() : Node::getContentSize();
}
