#pragma once

#include "BattleTypes.h"
#include "Obstacle.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"

// A row of obstacles that moves as one. Its position is the right end of the row (types 1, 2, 4);
// on the ring (type 3) the members are placed on an arc instead.
class ObstacleTeam : public engine::Node {
public:
    // An empty team; side 0 is a stage's first (left) team, 1 the second. Autoreleased.
    static ObstacleTeam* create(int obstacleType, int speed, int side);
    bool init(int obstacleType, int speed, int side);
    using engine::Node::init;

    virtual MOVE_DIRECTION getMoveDirection() const { return _moveDirection; }
    virtual void setMoveDirection(MOVE_DIRECTION direction) { _moveDirection = direction; }

    // Appends the obstacle as a child; the row grows by 0.7 of its sprite width.
    void addTeamer(Obstacle* obstacle);
    // Lays the row out leftwards from the team's origin (not on the ring), neighbours overlapping
    // by 30 percent; the left teams of types 2 and 4 face right.
    void resetTeamersPos();
    void setTeamersFlipX(bool flip);
    // Sum over the members of 0.7 x sprite width.
    float getConentWidth() const { return _contentWidth; }
    // One frame of the sideways walk of types 1 and 4, turning at the screen edges.
    void move();
    // Swings in and out from the team's side, forever.
    void startType2Act();
    // Places one to three members on the ring's arc of the radius; other sizes are left alone.
    void makeCirlePos(float radius, CirclePos arc);

    // Removes the obstacle from the team and from its parent (with clean-up).
    void removeTeamer(Obstacle* obstacle);
    // The members in placement order.
    const engine::RefVector<Obstacle>& getTeamers() const { return _obstacles; }
    engine::RefVector<Obstacle>& getTeamers() { return _obstacles; }
    int getObstacleType() const { return _obstacleType; }
    int getSpeed() const { return _speed; }
    int getSide() const { return _side; }

protected:
    ObstacleTeam() = default;

private:
    int _obstacleType = 0;
    int _speed = 0;
    engine::RefVector<Obstacle> _obstacles;
    int _side = 0;
    MOVE_DIRECTION _moveDirection = MOVE_DIRECTION_LEFT;
    float _contentWidth = 0.f;
};
