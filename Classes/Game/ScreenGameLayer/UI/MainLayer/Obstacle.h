#pragma once

#include "Role.h"

namespace engine {
class Action;
class SpriteFrame;
} // namespace engine

// One flying creature of an obstacle team: takes bullets, loses hit points and shows its damage
// in three stages (1 unhurt, 2 below two thirds, 3 below one third). The battle screen removes it
// when its hit points reach 0.
class Obstacle : public Role {
public:
    // An obstacle of the stage's type with the picture id and hit points; autoreleased, or null.
    static Obstacle* create(int obstacleType, int obstacleId, double hp);
    bool init(int obstacleType, int obstacleId, double hp);
    using Role::init;

    // Loops the two-frame flight of the current damage stage.
    void stay();
    // The hit frame for 0.1 s with effects, sounds and vibration; nothing while one shows.
    void playBeatenAnimation(int weaponId);
    void beatenOver(engine::Ref* sender = nullptr);
    // Hit points := max(0, hit points - amount), then the damage stage follows.
    void loseHp(double amount);
    void updateState();

    // In world coordinates; it follows neither the ring's rotation nor a mirrored sprite.
    engine::Rect getCollideRect() const;
    // Mirrors the sprite.
    void setFlipX(bool flip);
    // Sets the anchor of the obstacle and of its sprite.
    void setAnchorPoint(const engine::Point& anchor) override;

    int getObstacleType() const { return _obstacleType; }
    double getHp() const { return _hp; }
    double getFullHp() const { return _fullHp; }
    int getObstacleId() const { return _obstacleId; }
    bool isBeaten() const { return _beaten; }
    int getDamageStage() const { return _damageStage; }

    ~Obstacle() override;

protected:
    Obstacle() = default;

private:
    // The flight loop of the current damage stage, made once and run again after each hit; null
    // without frames.
    engine::Action* flightLoop();

    // Per damage stage (1 to 3): the loop and the frames it was made of.
    struct FlightLoop {
        engine::Action* action = nullptr;
        engine::SpriteFrame* frames[2] = {nullptr, nullptr};
    };
    FlightLoop _flightLoops[4];
    // The hit frame's wait before the flight resumes.
    engine::Action* _hitWait = nullptr;
    int _obstacleType = 0;
    double _hp = 0.0;
    double _fullHp = 0.0;
    int _obstacleId = 0;
    bool _beaten = false;
    int _damageStage = 1;
};
