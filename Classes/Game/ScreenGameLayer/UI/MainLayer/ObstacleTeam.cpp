/*
 * Groups obstacles under one node and lays them out as a row or an arc. Adding members sums up the
 * row's width, and the layout, the turning points and the swing path are all derived from it, so
 * members come first. The obstacle type decides what moves the team: types 1 and 4 advance one
 * step per move() call, type 2 follows a looping action, and type 3 keeps its place on its parent.
 */
#include "ObstacleTeam.h"

#include "engine/actions/Actions.h"
#include "shell/GameLayer.h"

using engine::Point;

namespace {
constexpr float kMemberSpan = 0.7f; // neighbours overlap by the rest
constexpr float kSwingMove = 1.f;
constexpr float kSwingRest = 1.f;
constexpr float kCos20 = 0.9397531f;
constexpr float kSin20 = 0.34185383f;
constexpr float kLeftArcRise = 50.f;
} // namespace

ObstacleTeam* ObstacleTeam::create(int obstacleType, int speed, int side) {
    auto* team = new ObstacleTeam();
    if (!team->init(obstacleType, speed, side)) {
        delete team;
        return nullptr;
    }
    team->autorelease();
    return team;
}

bool ObstacleTeam::init(int obstacleType, int speed, int side) {
    if (!Node::init()) return false;
    _obstacleType = obstacleType;
    _speed = speed;
    _side = side;
    _moveDirection = MOVE_DIRECTION_LEFT;
    _contentWidth = 0.f;
    return true;
}

void ObstacleTeam::addTeamer(Obstacle* obstacle) {
    if (!obstacle || _obstacles.contains(obstacle)) return;
    _obstacles.pushBack(obstacle);
    addChild(obstacle);
    _contentWidth += kMemberSpan * obstacle->getContentSize().width;
}

void ObstacleTeam::removeTeamer(Obstacle* obstacle) {
    if (!obstacle || !_obstacles.contains(obstacle)) return;
    // Clean-up also ends the obstacle's running actions. The width is not reduced, so move() keeps
    // turning where the full row would.
    obstacle->removeFromParentAndCleanup(true);
    _obstacles.eraseObject(obstacle);
}

void ObstacleTeam::resetTeamersPos() {
    if (_obstacleType == 3) return;
    // Fills the row from its left end up to the origin, anchoring members at the right edge as
    // getCollideRect expects. Two members 100 wide give a width of 140 and right edges at -70 and
    // 0.
    int x = static_cast<int>(-_contentWidth);
    for (Obstacle* obstacle : _obstacles) {
        obstacle->setAnchorPoint(Point(1.f, 0.5f));
        x = static_cast<int>(x + kMemberSpan * obstacle->getContentSize().width);
        obstacle->setPositionX(static_cast<float>(x));
    }
    if (_side != 0) return;
    if (_obstacleType == 2) {
        setTeamersFlipX(true);
    } else if (_obstacleType == 4) {
        _moveDirection = MOVE_DIRECTION_RIGHT;
        setTeamersFlipX(true);
    }
}

void ObstacleTeam::setTeamersFlipX(bool flip) {
    for (Obstacle* obstacle : _obstacles)
        obstacle->setFlipX(flip);
}

void ObstacleTeam::move() {
    if (_obstacleType != 1 && _obstacleType != 4) return;
    const float w = GameLayer::getScreenSize().width;
    float x = getPositionX();
    // The origin is the row's right end, so this is its left end. The test comes before the step,
    // so a row can pass the edge by part of a step and turns on the next call.
    if (x - _contentWidth <= 0.f) {
        _moveDirection = MOVE_DIRECTION_RIGHT;
        setTeamersFlipX(true);
    } else if (x >= w) {
        _moveDirection = MOVE_DIRECTION_LEFT;
        setTeamersFlipX(false);
    }
    x += _moveDirection == MOVE_DIRECTION_RIGHT ? _speed : -_speed;
    setPositionX(x);
}

void ObstacleTeam::startType2Act() {
    const engine::Size screen = GameLayer::getScreenSize();
    const float w = screen.width, h = screen.height, cw = _contentWidth;
    // The left row stops centred: with w 1000 and cw 200 it swings from x 200 to 600, where it
    // covers 400 to 600.
    Point in = _side == 0 ? Point(0.5f * w + 0.5f * cw, 0.54f * h) : Point(0.5f * w + 0.65f * cw, 0.47f * h);
    Point back = _side == 0 ? Point(cw, 0.7f * h) : Point(w + 0.2f * cw, 0.7f * h);
    runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveTo::create(kSwingMove, in),
        engine::DelayTime::create(kSwingRest),
        engine::MoveTo::create(kSwingMove, back),
    })));
}

void ObstacleTeam::makeCirlePos(float radius, CirclePos arc) {
    const std::size_t n = _obstacles.size();
    // The arc has places for one to three members; other counts leave them where they are.
    if (n < 1 || n > 3 || (arc != kCirclePosLeft && arc != kCirclePosRight)) return;
    const float dx = radius - radius * kCos20; // how far the outer members stand in from the arc's middle
    const float dy = radius * kSin20;
    // Two members take the outer places and leave the middle free. With radius 130, dx is about
    // 7.8 and dy 44.4, so the left arc's outer members sit at heights 5.6 and 94.4 around the
    // middle's 50.
    Obstacle* first = _obstacles[0];
    Obstacle* middle = n == 2 ? nullptr : _obstacles[n == 1 ? 0 : 1];
    Obstacle* last = n == 1 ? nullptr : _obstacles[n - 1];

    if (arc == kCirclePosLeft) {
        if (middle) {
            middle->setRotation(-90.f);
            middle->setPositionY(kLeftArcRise);
        }
        if (n > 1) {
            first->setRotation(-110.f);
            first->setPosition(dx, kLeftArcRise - dy);
            last->setRotation(-70.f);
            last->setPosition(dx, kLeftArcRise + dy);
        }
    } else {
        if (middle) middle->setRotation(90.f);
        if (n > 1) {
            first->setRotation(110.f);
            first->setPosition(-dx, -dy);
            last->setRotation(70.f);
            last->setPosition(-dx, dy);
        }
    }
}
