#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// The shared base of the battle's figures (shooters, the enemy, obstacles): an id, a weapon id,
// a body sprite (a child of this node) and the effect and sound a hit by a given weapon makes.
class Role : public engine::Node {
public:
    virtual int getRoleId() const { return _roleId; }
    virtual void setRoleId(int id) { _roleId = id; }
    virtual int getWeaponId() const { return _weaponId; }
    virtual void setWeaponId(int id) { _weaponId = id; }

    // The body sprite's content size; zero without a body sprite.
    const engine::Size& getContentSize() const;
    // Centred on this node's position with the body's (unscaled) size, in the parent's coordinates.
    engine::Rect getCollideRect() const;

    // The weapon's hit effect ("hitEffect": [kind, names]) at the target, added to the target's
    // parent: kind 0 a frame animation of the named frames played once, otherwise one particle
    // system per named file, each gone after 0.5 s. Nothing when the weapon has no effect or the
    // target has no parent.
    void makeHitEffect(int weaponId, engine::Node* target);
    // Plays "sound/<weapon id>_hit.wav".
    void playHitSound(int weaponId);

    // The body sprite (owned by this node as a child), or null.
    engine::Sprite* getBodySprite() const { return _bodySprite; }

protected:
    Role() = default;

    int _roleId = 0;
    int _weaponId = 0;
    engine::Sprite* _bodySprite = nullptr;
};
