/*
 * Turns a hero id and a weapon id into a node that walks, aims and shoots. The weapon's settings
 * and the hero's mount points are read before drawRole, which picks the frames and places the
 * weapon from them; a later change of weapon or hero resets its own half and redraws. An attack
 * starts the animation and passes the volley to fire, whose bullets go one by one through
 * shootBullet to the owner, at once or from timers. The weapon's position and rotation set by move
 * are what getBulletPos reads, so a bullet starts from the latest step's pose.
 */
#include "Attacker.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "GameMainLayer.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/actions/Actions.h"
#include "engine/media/Animation.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/platform/Random.h"
#include "kit/WyActions.h"
#include "kit/WySound.h"
#include "kit/WyUtils.h"
#include "shell/GameLayer.h"
#include "shell/WyPlatform.h"

using engine::Point;

namespace {
constexpr float kTurnMargin = 125.f;
constexpr float kBaseSpeed = 10.f;
constexpr float kFollowerScale = 0.8f;
constexpr float kWalkFrameDelay = 0.1f;
constexpr int kWalkFrames = 6;
constexpr float kRecoilDistance = 25.f;
constexpr float kBurstInterval = 0.02f;
constexpr int kBurstBullets = 5;
constexpr float kDoubleHitDelay = 0.1f;
constexpr float kFanOffsets[] = {-20.f, -10.f, 0.f, 10.f, 20.f};

// Where the weapon sits on the body for each weapon kind, as fractions of the body frame's size
// with the body facing its unflipped way. move mirrors the x part to 1 - x when the body is
// flipped.
struct Mounts {
    int heroId;
    Point noGun, bigGun, smallGun;
};
const Mounts kMounts[] = {
    {1001, Point(0.57f, 0.5f), Point(0.56f, 0.35f), Point(0.56f, 0.35f)},
    {1002, Point(0.6f, 0.45f), Point(0.56f, 0.35f), Point(0.56f, 0.35f)},
    {1003, Point(0.6f, 0.55f), Point(0.65f, 0.27f), Point(0.6f, 0.37f)},
    {1004, Point(0.51f, 0.5f), Point(0.55f, 0.27f), Point(0.39f, 0.4f)},
    {1005, Point(0.57f, 0.56f), Point(0.56f, 0.25f), Point(0.53f, 0.37f)},
    {1006, Point(0.45f, 0.45f), Point(0.56f, 0.23f), Point(0.47f, 0.33f)},
};

// The body frames' kind in their names: "<hero>_<kind>_walk_<n>.png".
const char* bodyKind(int weaponType) {
    switch (weaponType) {
    case kWeaponTypeNoGun:
        return "nogun";
    case kWeaponTypeBigGun:
        return "biggun";
    default:
        // Unknown kinds are drawn as a small gun.
        return "smallgun";
    }
}

// Text longer than the buffer is cut by snprintf, not written past its end; the longest name must
// therefore stay under 64 characters here and 96 in the overload below.
std::string format(const char* pattern, int a) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

std::string format(const char* pattern, int a, const char* b, int c) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

} // namespace

// The caller gets a reference that the autorelease pool gives up later, so it must add the node to
// a parent or retain it. A failed init deletes the object at once.
Attacker* Attacker::create(int roleId, int weaponId, AttackerType type, GameMainLayer* owner) {
    auto* attacker = new Attacker();
    if (!attacker->init(roleId, weaponId, type, owner)) {
        delete attacker;
        return nullptr;
    }
    attacker->autorelease();
    return attacker;
}

bool Attacker::init(int roleId, int weaponId, AttackerType type, GameMainLayer* owner) {
    if (!Node::init()) return false;
    _roleId = roleId;
    _weaponId = weaponId;
    _attackerType = type;
    _owner = owner;
    // resetWeapon looks up by _weaponId and resetRole by _roleId, so both ids are stored first.
    resetWeapon();
    resetRole();
    _moveDirection = MOVE_DIRECTION_LEFT;
    resetSpeed();
    _attacking = false;
    _firing = false;
    // Null here makes the first drawRole skip its removal branch.
    _bodySprite = nullptr;
    _weaponSprite = nullptr;
    drawRole();
    return true;
}

// Loads the carried weapon's values and restarts the double-hit count, so attacks made with the
// previous weapon or in the previous stage do not bring the next extra volley closer.
void Attacker::resetWeapon() {
    _bulletsCnt = GamePersistence::getInstance()->getWeaponBullets(_weaponId);
    _weaponType = GameStatic::getInstance()->getWeaponType(_weaponId);
    _firePattern = GameStatic::getInstance()->getBulletType(_weaponId);
    _shotCounter = 0;
    _doubleHitInterval = GamePersistence::getInstance()->getRoleDoubleHitTimes();
}

void Attacker::newStage() {
    resetWeapon();
}

void Attacker::resetRole() {
    // An id without an entry in the table keeps zero mounts, which puts the weapon at the body's
    // lower left corner.
    _noGunPos = _bigGunPos = _smallGunPos = Point();
    for (const Mounts& m : kMounts) {
        if (m.heroId != _roleId) continue;
        _noGunPos = m.noGun;
        _bigGunPos = m.bigGun;
        _smallGunPos = m.smallGun;
    }
}

void Attacker::resetSpeed() {
    // The buff rate is a percentage on top of the base speed: a rate of 20 gives (0.2 + 1) x 10 =
    // 12 points per step, a rate of 0 gives 10.
    float rate = static_cast<float>(GamePersistence::getInstance()->getBuffRate("speedBuffLevel", 3));
    _speed = (rate / 100.f + 1.f) * kBaseSpeed;
}

void Attacker::drawRole() {
    if (_bodySprite) {
        // The weapon is a child of the body and leaves with it, so both pointers are dropped
        // together.
        removeChild(_bodySprite, true);
        _bodySprite = nullptr;
        _weaponSprite = nullptr;
        // The clean-up stopped a running shot with its end call; without this no shot would animate again.
        _attacking = false;
    }

    // Missing frames leave empty sprites, so the shooter keeps its shape and still fires.
    std::string weaponName = std::to_string(_roleId) + "_" + std::to_string(_weaponId) + "_att.png";
    _weaponSprite = engine::Sprite::createWithSpriteFrameName(weaponName.c_str());
    if (!_weaponSprite) _weaponSprite = engine::Sprite::create();
    std::string bodyName = format("%d_%s_walk_%d.png", _roleId, bodyKind(_weaponType), 1);
    _bodySprite = engine::Sprite::createWithSpriteFrameName(bodyName.c_str());
    if (!_bodySprite) _bodySprite = engine::Sprite::create();

    const engine::Size& body = _bodySprite->getContentSize();
    Point mount;
    if (_weaponType == kWeaponTypeNoGun) {
        // An item that is no gun hangs from its upper edge. Guns stand on their lower edge, so a
        // rotation swings the far end around the mount; getBulletPos relies on this.
        _weaponSprite->setAnchorPoint(Point(0.5f, 1.f));
        mount = _noGunPos;
    } else {
        _weaponSprite->setAnchorPoint(Point(0.5f, 0.f));
        mount = _weaponType == kWeaponTypeBigGun ? _bigGunPos : _smallGunPos;
    }
    _weaponSprite->setPosition(body.width * mount.x, body.height * mount.y);

    _bodySprite->addChild(_weaponSprite);
    // Standing on the middle of its lower edge, a body scaled to 0.8 keeps its feet at the node's
    // position.
    _bodySprite->setAnchorPoint(Point(0.5f, 0.f));
    if (_attackerType == kAttackerFollower) _bodySprite->setScale(kFollowerScale);
    addChild(_bodySprite);
    walk();
}

void Attacker::walk() {
    if (!_bodySprite) return;
    // Stops the body's earlier loop before a new one starts. The shot animation runs on the weapon
    // sprite and is not touched.
    _bodySprite->stopAllActions();
    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 1; i <= kWalkFrames; ++i) {
        std::string name = format("%d_%s_walk_%d.png", _roleId, bodyKind(_weaponType), i);
        // Missing frames are skipped, which shortens the loop: six frames take 0.6 s, four take
        // 0.4 s. With none at all the body keeps its still picture.
        if (engine::SpriteFrame* frame = cache->findSpriteFrame(name)) frames.push_back(frame);
    }
    if (frames.empty()) return;
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kWalkFrameDelay);
    _bodySprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

// The early return also protects the magazine: resetWeapon would refill it for the weapon already
// in hand.
void Attacker::changeWeapon(int weaponId) {
    if (weaponId == _weaponId) return;
    _weaponId = weaponId;
    resetWeapon();
    drawRole();
}

// The weapon and its remaining bullets stay as they are; only the mounts and pictures follow the
// new hero.
void Attacker::changeRole(int heroId) {
    _roleId = heroId;
    resetRole();
    drawRole();
}

void Attacker::addBullet(int count) {
    _bulletsCnt += count;
}

// The direction is chosen before the step, so a shooter at or past the margin walks back inside.
// On a 640 point screen it turns at x <= 125 and x >= 515: from 120 at speed 10 it goes to 130.
// Between the margins the direction is kept.
void Attacker::move(const Point& aimPoint) {
    const float w = GameLayer::getScreenSize().width;
    float x = getPositionX();
    if (x <= kTurnMargin)
        _moveDirection = MOVE_DIRECTION_RIGHT;
    else if (x >= w - kTurnMargin)
        _moveDirection = MOVE_DIRECTION_LEFT;
    x += _moveDirection == MOVE_DIRECTION_RIGHT ? _speed : -_speed;
    setPositionX(x);

    if (!_bodySprite || !_weaponSprite) return;
    // Body and weapon are mirrored in the left half of the screen, the exact middle included, so
    // the shooter faces the centre.
    const bool leftHalf = x <= 0.5f * w;
    _bodySprite->setFlipX(leftHalf);
    const float bodyWidth = _bodySprite->getContentSize().width;

    if (_weaponType == kWeaponTypeNoGun) {
        _weaponSprite->setFlipX(leftHalf);
        // Mirrors the mount with the picture: a fraction of 0.57 becomes 0.43 of the body's width.
        // This weapon is not turned towards the aim point, hence the return.
        _weaponSprite->setPositionX(leftHalf ? bodyWidth * (1.f - _noGunPos.x) : bodyWidth * _noGunPos.x);
        return;
    }
    // Other kinds keep the pose drawRole gave them.
    if (_weaponType != kWeaponTypeSmallGun && _weaponType != kWeaponTypeBigGun) return;

    const float m = _weaponType == kWeaponTypeSmallGun ? _smallGunPos.x : _bigGunPos.x;
    Point q = _weaponSprite->convertToWorldSpace(_weaponSprite->getPosition());
    float angle = getRotationAngle(q, aimPoint);
    // The two halves are mirror images, so the same angle is applied with opposite signs and the
    // mount moves to the opposite side.
    if (!leftHalf) {
        _weaponSprite->setFlipX(false);
        _weaponSprite->setPositionX(bodyWidth * m);
        _weaponSprite->setRotation(-angle);
    } else {
        _weaponSprite->setFlipX(true);
        _weaponSprite->setPositionX(bodyWidth * (1.f - m));
        _weaponSprite->setRotation(angle);
    }
}

// For guns, walks from the mount along the turned barrel, one weapon height long. At 30 degrees
// and a height of 100 the muzzle is about 50 points sideways and 87 above the mount. Without
// sprites the node's own position serves.
Point Attacker::getBulletPos() const {
    if (!_bodySprite || !_weaponSprite)
        return getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    const Point& weapon = _weaponSprite->getPosition();
    const float height = _weaponSprite->getContentSize().height;
    if (_weaponType == kWeaponTypeNoGun) {
        return _weaponSprite->convertToWorldSpace(Point(weapon.x, weapon.y - 0.4f * height));
    }
    float r = std::fabs(_weaponSprite->getRotation() * 3.14f / 180.f);
    // The absolute angle has lost its side, so the screen half supplies it: the barrel leans right
    // in the left half and left in the right half.
    float s = getPositionX() <= 0.5f * GameLayer::getScreenSize().width ? 1.f : -1.f;
    return _bodySprite->convertToWorldSpace(
        Point(weapon.x + s * height * std::sin(r), weapon.y + height * std::cos(r)));
}

std::string Attacker::getBulletName() const {
    return format("bullet_%d.png", _weaponId);
}

std::string Attacker::getStreakName() const {
    return format("effect/streak_%d.plist", _weaponId);
}

// The animation flag holds back only a second animation; the volley leaves on each call, so
// attacks may come faster than the recoil ends.
void Attacker::attack() {
    // Spent even if the animation is still busy. A burst or a fan costs one bullet, not five.
    if (_attackerType == kAttackerHero) --_bulletsCnt;
    if (!_attacking && _weaponSprite) {
        _attacking = true;
        engine::SEL_CallFuncN over = engine::callfuncN_selector(&Attacker::attackOver);
        if (_weaponType != kWeaponTypeNoGun) {
            _weaponSprite->runAction(
                createShotAction(_weaponSprite->getPosition(), kRecoilDistance, this, over));
        } else {
            // The throw turns towards the centre's side, following the mirroring in move.
            float angle = getPositionX() <= 0.5f * GameLayer::getScreenSize().width ? -90.f : 90.f;
            _weaponSprite->runAction(createThrowAction(angle, this, over));
        }
        vibrateShot();
    }
    ++_shotCounter;
    fire();
    // With an interval of 3 the third attack brings the counter to 3, resets it and books the
    // extra volley. An interval of 0 turns double hits off.
    if (_doubleHitInterval > 0 && _shotCounter >= _doubleHitInterval) {
        _shotCounter = 0;
        scheduleOnce(&Attacker::fire2, kDoubleHitDelay);
    }
    // Named once per weapon: a shot every fifth of a second allocates nothing for it.
    if (_fireSoundWeapon != _weaponId) {
        _fireSound = format("sound/%d_fire.wav", _weaponId);
        _fireSoundWeapon = _weaponId;
    }
    WySound::getInstance()->playEffect(_fireSound.c_str(), false);
}

void Attacker::fire() {
    if (_firePattern == kBulletTypeFan) {
        for (float offset : kFanOffsets)
            shootBullet(offset);
    } else if (_firePattern == kBulletTypeBurst) {
        // Counted, not only timed: a second attack within a running burst would otherwise just
        // re-arm the same timer and lose the rest of the bullet it spent.
        _burstLeft += kBurstBullets;
        // Two attacks add up: with 2 of 5 bullets still due, another attack makes it 7, and the
        // timer runs until they are gone.
        schedule(&Attacker::fireForMulti, kBurstInterval, engine::kRepeatForever);
    } else {
        shootBullet(0.f);
    }
}

// Keeps its own counter and timer, so the extra burst overlaps a normal burst still running and
// does not lengthen it.
void Attacker::fire2(float) {
    if (_firePattern == kBulletTypeFan) {
        for (float offset : kFanOffsets)
            shootBullet(offset);
    } else if (_firePattern == kBulletTypeBurst) {
        _burst2Left += kBurstBullets;
        schedule(&Attacker::fireForMulti2, kBurstInterval, engine::kRepeatForever);
    } else {
        shootBullet(0.f);
    }
}

void Attacker::fireForMulti(float) {
    if (_burstLeft > 0) --_burstLeft;
    // Stopping the timer on the last tick does not cancel that tick's bullet: a count of 5 gives
    // five ticks and five bullets.
    if (_burstLeft == 0) unschedule(&Attacker::fireForMulti);
    shootBullet(0.f);
}

void Attacker::fireForMulti2(float) {
    if (_burst2Left > 0) --_burst2Left;
    if (_burst2Left == 0) unschedule(&Attacker::fireForMulti2);
    shootBullet(0.f);
}

bool Attacker::hasShotsToCome() const {
    // The delayed volley has no counter before fire2 runs, so its pending timer is asked instead.
    return _burstLeft > 0 || _burst2Left > 0 || isScheduled(&Attacker::fire2);
}

void Attacker::shootBullet(float angleOffset) {
    if (_owner) _owner->makeBullet(this, angleOffset);
}

void Attacker::randFire(float) {
    if (engine::Random::next32() % 2 == 0) attack();
}

void Attacker::followerBeginFire() {
    if (_firing) return;
    _firing = true;
    // Drawn as 0, 1 or 2 plus 3. randFire then attacks on about half of the ticks, so followers
    // drift apart in time.
    _fireInterval = static_cast<float>(engine::Random::next32() % 3 + 3);
    schedule(&Attacker::randFire, _fireInterval);
}

void Attacker::followerStopFire() {
    _firing = false;
    _fireInterval = 0.f;
    unschedule(&Attacker::randFire);
}

// Releases the animation for the next attack; until this call attack fires without moving the
// weapon.
void Attacker::attackOver(engine::Ref*) {
    _attacking = false;
}

void Attacker::cleanup() {
    // The clean-up cancels the timers and the shot with its end call: forget both states with them.
    _firing = false;
    // Resetting these before the base call lets a shooter that is added again start firing from a
    // clean state, and hasShotsToCome reports no burst whose timer is gone.
    _fireInterval = 0.f;
    _attacking = false;
    _burstLeft = _burst2Left = 0;
    Node::cleanup();
}
