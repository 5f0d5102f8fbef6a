#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class Attacker;
namespace engine {
class Action;
}

// One projectile: a sprite, the power and bullet type of the weapon that fired it. The battle
// screen moves it and tests its hits; the node itself never rotates, only its sprite does.
class Bullet : public engine::Node {
public:
    // A bullet of the shooter's current weapon at the shooter's muzzle; autoreleased, or null.
    static Bullet* createBullet(Attacker* shooter);
    bool initWithAttacker(Attacker* shooter);
    // For a bullet kept after its removal with clean-up: set up again as createBullet would for the
    // shooter, whose weapon must be this bullet's. False (nothing changed) for another weapon.
    bool resetForReuse(Attacker* shooter);
    ~Bullet() override;

    // Stores the heading in degrees (0 up, positive to the right); a bullet that does not spin
    // turns its sprite to it.
    void setRotation(float degrees) override;
    float getRotation() const { return _rotation; }

    virtual double getPower() const { return _power; }
    virtual void setPower(double power) { _power = power; }
    virtual int getType() const { return _type; }
    virtual void setType(int type) { _type = type; }

    int getWeaponId() const { return _weaponId; }
    // The sprite's content size.
    const engine::Size& getContentSize() const;
    // The shooter that fired it; not owned, may have gone since.
    Attacker* getShooter() const { return _shooter; }
    bool isSpinning() const { return _spinning; }
    engine::Sprite* getSprite() const { return _sprite; }

protected:
    Bullet() = default;

private:
    double _power = 0.0;
    int _type = 0;
    Attacker* _shooter = nullptr;
    int _weaponId = 0;
    // What initWithAttacker and resetForReuse share: the shooter's weapon, the sprite's start.
    void setUp(Attacker* shooter);

    engine::Sprite* _sprite = nullptr;
    // The spin of a spinning bullet, kept to run again when the bullet is.
    engine::Action* _spin = nullptr;
    bool _spinning = false;
    float _rotation = 0.f;
};
