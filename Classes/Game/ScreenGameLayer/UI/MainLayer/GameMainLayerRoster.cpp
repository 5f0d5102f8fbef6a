// The battle screen's shooter roster (followers and the hand-out of weapons) and the building of
// a stage's obstacle teams.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Enemy.h"
#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Obstacle.h"
#include "Game/ScreenGameLayer/UI/MainLayer/ObstacleTeam.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "data/JsonRead.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "kit/WyUtils.h"
#include "shell/GameLayer.h"

using engine::Point;

namespace {

// JsonCpp allows getMemberNames only on an object or null, so a value of another kind gives an
// empty list here.
std::vector<std::string> memberNames(const Json::Value& doc) {
    return doc.isObject() ? doc.getMemberNames() : std::vector<std::string>();
}

int keyNumber(const std::string& key) {
    return std::atoi(key.c_str());
}

std::vector<int> idList(const Json::Value& array) {
    std::vector<int> ids;
    if (!array.isArray()) return ids;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i)
        ids.push_back(jsonread::toInt(array[i]));
    return ids;
}

} // namespace

// Creates a follower for each hero in the save except the role the hero already plays. They all
// start with the hero's weapon; the real hand-out waits until the list is complete, because it
// goes by list index.
void GameMainLayer::makeFollowers() {
    GamePersistence* save = GamePersistence::getInstance();
    int n = 0;
    for (const std::string& key : memberNames(save->herosInfo)) {
        const int id = keyNumber(key);
        if (id == _hero->getRoleId()) continue;
        Attacker* follower = Attacker::create(id, _hero->getWeaponId(), kAttackerFollower, this);
        if (!follower) continue;
        // Counted after the skips, so a skipped or failed entry leaves no gap: the first follower
        // stands 450 to the right of the hero, the second 600, with z-orders 4 and 3.
        ++n;
        follower->setPosition(_hero->getPositionX() + 300.f + 150.f * n, _hero->getPositionY());
        addChild(follower, 5 - n);
        _followers.pushBack(follower);
    }
    changeFollowesWeapon();
}

void GameMainLayer::makeNewFollower(int heroId) {
    Attacker* reference = _followers.empty() ? _hero : _followers.back();
    const float spacing = _followers.empty() ? 300.f : 150.f;
    Attacker* follower = Attacker::create(heroId, _hero->getWeaponId(), kAttackerFollower, this);
    if (!follower) return;
    // The newcomer trails behind the reference.
    const bool walksLeft = reference->getMoveDirection() == MOVE_DIRECTION_LEFT;
    // Behind means against the walking direction: with a lone hero at x 500, the newcomer stands
    // at 800 if he walks left and at 200 if he walks right.
    follower->setPosition(reference->getPositionX() + (walksLeft ? spacing : -spacing),
                          reference->getPositionY());
    follower->setMoveDirection(reference->getMoveDirection());
    addChild(follower, reference->getZOrder() - 1);
    _followers.pushBack(follower);
    changeFollowesWeapon();
}

// Deals the owned weapons, without the one in use, to the followers by list index. With two spares
// and three followers, the third shares the second spare; with no spares, all carry the weapon in
// use. It must run again whenever the followers' list or the weapon in use changes.
void GameMainLayer::changeFollowesWeapon() {
    GamePersistence* save = GamePersistence::getInstance();
    std::vector<std::string> spare = memberNames(save->weaponsInfo);
    const int inUse = save->getCurWeaponId();
    auto found = std::find_if(spare.begin(), spare.end(),
                              [inUse](const std::string& key) { return keyNumber(key) == inUse; });
    if (found != spare.end()) spare.erase(found);
    std::sort(spare.begin(), spare.end(), weaponKeySortFunC);
    for (std::size_t i = 0; i < _followers.size(); ++i) {
        int weapon = inUse;
        if (!spare.empty()) weapon = keyNumber(i < spare.size() ? spare[i] : spare.back());
        _followers[i]->changeWeapon(weapon);
    }
}

void GameMainLayer::changeRole(int heroId) {
    GamePersistence::getInstance()->changeRole(heroId);
    // Read before the hero changes: the follower who plays heroId takes this role over, so the two
    // swap instead of both playing the same one. If no follower plays it, only the hero changes.
    const int previous = _hero->getRoleId();
    _hero->changeRole(heroId);
    for (Attacker* follower : _followers) {
        if (follower->getRoleId() == heroId) {
            follower->changeRole(previous);
            break;
        }
    }
}

void GameMainLayer::changeWeapon(int weaponId) {
    // The save goes first because changeFollowesWeapon reads the weapon in use from it.
    GamePersistence::getInstance()->changeWeapon(weaponId);
    _hero->changeWeapon(weaponId);
    changeFollowesWeapon();
}

// Followers can share a weapon, so the earliest holder in list order is returned, with the hero
// ahead of them all; 0 means nobody carries it.
int GameMainLayer::getWeaponOwnerId(int weaponId) const {
    if (_hero && _hero->getWeaponId() == weaponId) return _hero->getRoleId();
    for (Attacker* follower : _followers) {
        if (follower->getWeaponId() == weaponId) return follower->getRoleId();
    }
    return 0;
}

void GameMainLayer::updateAttackSpeed() {
    if (_hero) _hero->resetSpeed();
    for (Attacker* follower : _followers)
        follower->resetSpeed();
}

ObstacleTeam* GameMainLayer::makeObstacleTeam(const std::vector<int>& ids, int obstacleType, int speed,
                                              int hp, int side, engine::Node* parent) {
    ObstacleTeam* team = ObstacleTeam::create(obstacleType, speed, side);
    if (!team) return nullptr;
    for (int id : ids) {
        if (Obstacle* obstacle = Obstacle::create(obstacleType, id, hp)) team->addTeamer(obstacle);
    }
    // Must follow the loop: the row is laid out from the total width that addTeamer has summed up.
    team->resetTeamersPos();
    parent->addChild(team);
    _obstacleTeams.pushBack(team);
    return team;
}

// Builds the teams from the stage's record. "obstacleIds" is a flat list for type 1 but a list of
// lists for types 2 to 4, entry 0 for the left team and entry 1 for the right; a missing entry
// gives an empty team. A type outside 1 to 4 makes no obstacles.
void GameMainLayer::makeObstacle() {
    const int stage = GamePersistence::getInstance()->getCurStage();
    const Json::Value& record = jsonread::byId(GameStatic::getInstance()->stageTable, stage);
    const int type = jsonread::toInt(jsonread::member(record, "obstacleType"));
    const Json::Value& speeds = jsonread::member(record, "obstacleSpeeds");
    const int speed = speeds.isArray() && speeds.size() > 0 ? jsonread::toInt(speeds[0]) : 0;
    const int hp = jsonread::toInt(jsonread::member(record, "obstacleHp"));
    const Json::Value& ids = jsonread::member(record, "obstacleIds");
    auto teamIds = [&ids](Json::ArrayIndex i) {
        return ids.isArray() && i < ids.size() ? idList(ids[i]) : std::vector<int>();
    };
    const float w = GameLayer::getScreenSize().width;
    const float h = GameLayer::getScreenSize().height;

    switch (type) {
    case 1: {
        ObstacleTeam* team = makeObstacleTeam(idList(ids), 1, speed, hp, 0, _stagePanel);
        // A row's origin is its right end, so at w the row stands inside the screen against the
        // right edge.
        if (team) team->setPosition(w, 0.5f * h);
        break;
    }
    case 2: {
        if (ObstacleTeam* left = makeObstacleTeam(teamIds(0), 2, speed, hp, 0, _stagePanel)) {
            // startType2Act repeats these coordinates as the point its swing returns to, so both
            // places must change together.
            left->setPosition(left->getConentWidth(), 0.7f * h);
            left->startType2Act();
        }
        if (ObstacleTeam* right = makeObstacleTeam(teamIds(1), 2, speed, hp, 1, _stagePanel)) {
            right->setPosition(w + 0.2f * right->getConentWidth(), 0.7f * h);
            right->startType2Act();
        }
        break;
    }
    case 3: {
        _obstacleRing = engine::Sprite::createWithSpriteFrameName("circle.png");
        // Both teams become children of the ring, so without it none are built.
        if (!_obstacleRing) break;
        _obstacleRing->setPosition(_enemy ? _enemy->getPosition() : _aimPoint);
        _stagePanel->addChild(_obstacleRing);
        _obstacleRing->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::RotateBy::create(1.0f, -90.f), engine::DelayTime::create(1.0f)})));
        const engine::Size ring = _obstacleRing->getContentSize();
        if (ObstacleTeam* left = makeObstacleTeam(teamIds(0), 3, speed, hp, 0, _obstacleRing)) {
            // The ring's centre lies at half its width, so -0.15 and 1.15 are both 0.65 widths
            // away from it, which is the radius passed on. A ring 200 wide has its centre at 100,
            // the teams at -30 and 230, and a radius of 130.
            left->setPosition(-0.15f * ring.width, 0.5f * ring.height);
            left->makeCirlePos(0.65f * ring.width, kCirclePosLeft);
        }
        if (ObstacleTeam* right = makeObstacleTeam(teamIds(1), 3, speed, hp, 1, _obstacleRing)) {
            right->setPosition(1.15f * ring.width, 0.5f * ring.height);
            right->makeCirlePos(0.65f * ring.width, kCirclePosRight);
        }
        break;
    }
    case 4: {
        // No action is started for this type: move() carries both rows, the left one starting
        // rightwards and the right one leftwards.
        if (ObstacleTeam* left = makeObstacleTeam(teamIds(0), 4, speed, hp, 0, _stagePanel))
            left->setPosition(left->getConentWidth(), 0.55f * h);
        if (ObstacleTeam* right = makeObstacleTeam(teamIds(1), 4, speed, hp, 1, _stagePanel))
            right->setPosition(w + 0.2f * right->getConentWidth(), 0.45f * h);
        break;
    }
    default:
        break;
    }
}
