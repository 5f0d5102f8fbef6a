#pragma once

#include <string>

#include "BattleTypes.h"
#include "Role.h"

class GameMainLayer;

// A shooter: the hero or a follower. A body sprite with a walk animation and a weapon sprite
// mounted on it; it paces along the bottom of the screen, aims its gun at the enemy and fires
// its weapon's pattern through the owner's GameMainLayer::makeBullet. Only the hero spends
// bullets; followers fire by themselves at random.
class Attacker : public Role {
public:
    // A shooter after init; autoreleased, or null. The owner is not retained.
    static Attacker* create(int roleId, int weaponId, AttackerType type, GameMainLayer* owner);
    bool init(int roleId, int weaponId, AttackerType type, GameMainLayer* owner);
    using Role::init;

    // Walking speed in points per frame.
    virtual float getSpeed() const { return _speed; }
    virtual void setSpeed(float speed) { _speed = speed; }
    virtual int getBulletsCnt() const { return _bulletsCnt; }
    virtual void setBulletsCnt(int count) { _bulletsCnt = count; }
    virtual MOVE_DIRECTION getMoveDirection() const { return _moveDirection; }
    virtual void setMoveDirection(MOVE_DIRECTION direction) { _moveDirection = direction; }

    // One walking step (turning 125 points from either edge) and the weapon's aim at the point
    // (world coordinates); once per frame.
    void move(const engine::Point& aimPoint);
    // One attack: the hero spends a bullet; starts the shot or throw animation unless one runs;
    // fires the pattern; every double-hit interval attacks an extra volley follows 0.1 s later.
    void attack();
    // The weapon's volley: five at once (fan), five 0.02 s apart (burst), else one.
    void fire();
    // The extra volley of a double hit (its burst runs on its own timer).
    void fire2(float dt = 0.f);
    // One bullet of a burst.
    void fireForMulti(float dt = 0.f);
    void fireForMulti2(float dt = 0.f);
    // Shots of an attack already made that have not left the gun yet: the rest of a burst, or the
    // extra volley of a double hit still to come. The stage counts them as bullets in flight.
    bool hasShotsToCome() const;
    // A follower's fire timer tick: attacks one time in two.
    void randFire(float dt = 0.f);
    // Starts a follower's random fire every 3, 4 or 5 s (drawn once); nothing when it runs.
    void followerBeginFire();
    void followerStopFire();
    // End of the shot or throw animation.
    void attackOver(engine::Ref* sender = nullptr);

    // Carries another weapon (the magazine refills); nothing when it is the one carried.
    void changeWeapon(int weaponId);
    // Becomes another hero (mounts and pictures).
    void changeRole(int heroId);
    // A new stage: weapon settings re-read, full magazine.
    void newStage();
    void resetWeapon();
    void resetRole();
    // Speed from the speed buff: (rate / 100 + 1) x 10 points per frame.
    void resetSpeed();
    // Rebuilds the body and weapon sprites for the current hero and weapon.
    void drawRole();
    // Loops the six-frame walk on the body sprite.
    void walk();
    void addBullet(int count);

    // The muzzle in world coordinates.
    engine::Point getBulletPos() const;
    // "bullet_<weapon id>.png".
    std::string getBulletName() const;
    // "effect/streak_<weapon id>.plist".
    std::string getStreakName() const;

    AttackerType getAttackerType() const { return _attackerType; }
    int getWeaponType() const { return _weaponType; }
    int getFirePattern() const { return _firePattern; }
    bool isAttacking() const { return _attacking; }
    bool isFiring() const { return _firing; }
    int getShotCounter() const { return _shotCounter; }
    int getDoubleHitInterval() const { return _doubleHitInterval; }
    // Interval of the follower's fire timer in seconds (0 while not firing).
    float getFireInterval() const { return _fireInterval; }
    engine::Sprite* getWeaponSprite() const { return _weaponSprite; }
    GameMainLayer* getOwner() const { return _owner; }

    // The owner keeps this pointer while the shooter lives; a null owner fires nothing.
    void setOwner(GameMainLayer* owner) { _owner = owner; }

    void cleanup() override;

protected:
    Attacker() = default;
    // Hands one bullet of a volley with an angle offset in degrees to the owner.
    virtual void shootBullet(float angleOffset);

private:
    float _speed = 0.f;
    int _bulletsCnt = 0;
    MOVE_DIRECTION _moveDirection = MOVE_DIRECTION_LEFT;
    bool _attacking = false;
    int _weaponType = 0;
    int _firePattern = 0;
    AttackerType _attackerType = kAttackerHero;
    engine::Sprite* _weaponSprite = nullptr;
    engine::Point _noGunPos;
    engine::Point _bigGunPos;
    engine::Point _smallGunPos;
    GameMainLayer* _owner = nullptr;
    bool _firing = false;
    int _shotCounter = 0;
    int _doubleHitInterval = 0;
    float _fireInterval = 0.f;
    int _burstLeft = 0;     // bullets still due from the normal bursts
    int _burst2Left = 0;    // and from the extra ones
    std::string _fireSound; // the weapon's fire sound, for _fireSoundWeapon
    int _fireSoundWeapon = 0;
};
