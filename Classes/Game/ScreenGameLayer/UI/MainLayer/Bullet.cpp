/*
 * Builds a projectile from the weapon its shooter carries at that moment and places it at the
 * muzzle. Type, power and spin are copied in, so a later change of weapon does not alter a bullet
 * in flight.
 */
#include "Bullet.h"

#include "Attacker.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/actions/Actions.h"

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
    _shooter = shooter;
    _weaponId = shooter->getWeaponId();
    _type = GameStatic::getInstance()->getBulletType(_weaponId);
    _spinning = GameStatic::getInstance()->getWeaponBulletRotate(_weaponId);
    _power = GamePersistence::getInstance()->getWeaponPower(_weaponId);

    // A missing frame still gives a bullet that flies and hits, only unseen.
    _sprite = engine::Sprite::createWithSpriteFrameName(shooter->getBulletName().c_str());
    if (!_sprite) _sprite = engine::Sprite::create();
    addChild(_sprite);

    Point p = shooter->getBulletPos();
    // A spinning bullet turns about its centre. Others pivot on their lower end and are lowered by
    // half their height, so a picture 40 high starts 20 below the muzzle and is centred on it.
    if (_spinning) {
        _sprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(kSpinTurn, 360.f)));
        setPosition(p);
    } else {
        _sprite->setAnchorPoint(Point(0.5f, 0.f));
        setPosition(p.x, p.y - 0.5f * _sprite->getContentSize().height);
    }
    return true;
}

void Bullet::setRotation(float degrees) {
    _rotation = degrees;
    // The endless spin owns the sprite's rotation, so a spinning bullet just stores its heading.
    if (!_spinning && _sprite) _sprite->setRotation(degrees);
}

const engine::Size& Bullet::getContentSize() const {
    return _sprite ? _sprite->getContentSize() : Node::getContentSize();
}
