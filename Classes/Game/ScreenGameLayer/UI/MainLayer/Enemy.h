#pragma once

#include <string>

#include "Role.h"
#include "SpineModel.h"

// The stage's target: a skeletal monster hanging from the rope. It holds the stage's hit points
// (the battle screen subtracts the damage), reacts to hits, gloats when the player runs out of
// bullets and is blown away by the victory effect when the stage is won.
class Enemy : public Role {
public:
    // An enemy of the id (also its skeleton's name) with the current stage's hit points; autoreleased.
    static Enemy* create(int enemyId);
    bool init(int enemyId);
    using Role::init;

    virtual double getHp() const { return _hp; }
    virtual void setHp(double hp) { _hp = hp; }

    // Loops the idle animation.
    void stay();
    // The hit reaction (animation, effects, sound, vibration); nothing while a hit is playing.
    void playBeatenAnimation(int weaponId);
    // The player lost: loops "lose".
    void playWinAnimation();
    // The player won: the victory effect plays; its "boom" shakes the screen and hides the monster.
    void playLoseAnimation();

    // The size of the model's bounding box now.
    engine::Size getContentSize() const;
    // In the parent's coordinates, from the model's bounding box now.
    engine::Rect getCollideRect() const;

    // The monster model's completion callback.
    void aniOver(SpineModel* model, const std::string& animationName);
    // The victory effect's event callback.
    void eventTrigger(SpineModel* model, const std::string& eventName, int intValue, float floatValue,
                      const std::string& stringValue);

    bool isHit() const { return _hit; }
    bool isDefeated() const { return _defeated; }
    SpineModel* getModel() const { return _model; }
    // The victory effect once the stage is won, else null.
    SpineModel* getWinnerModel() const { return _winner; }

protected:
    Enemy() = default;

private:
    SpineModel* _model = nullptr;
    SpineModel* _winner = nullptr;
    double _hp = 0.0;
    bool _hit = false;
    bool _defeated = false;
};
