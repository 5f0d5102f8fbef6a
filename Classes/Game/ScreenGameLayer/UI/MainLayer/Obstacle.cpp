#include "Obstacle.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/media/Animation.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/ParticleSystem.h"
#include "kit/WySound.h"
#include "shell/WyPlatform.h"

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {
constexpr float kFlyFrameDelay = 0.1f;
constexpr float kHitFrameTime = 0.1f;
// The type whose members keep a centred anchor, which changes where the collision box starts.
constexpr int kObstacleTypeRing = 3;

std::string frameName(const char* pattern, int id, int stage, int frame) {
    // Longer names are cut to 63 characters, and snprintf still terminates them.
    char text[64];
    std::snprintf(text, sizeof text, pattern, id, stage, frame);
    return text;
}
} // namespace

Obstacle* Obstacle::create(int obstacleType, int obstacleId, double hp) {
    auto* obstacle = new Obstacle();
    if (!obstacle->init(obstacleType, obstacleId, hp)) {
        delete obstacle;
        return nullptr;
    }
    obstacle->autorelease();
    return obstacle;
}

bool Obstacle::init(int obstacleType, int obstacleId, double hp) {
    if (!Node::init()) return false;
    _obstacleType = obstacleType;
    _obstacleId = obstacleId;
    _damageStage = 1;
    _beaten = false;
    _hp = _fullHp = hp;
    _bodySprite =
        engine::Sprite::createWithSpriteFrameName(frameName("%d_%d_fly_%d.png", obstacleId, 1, 1).c_str());
    // A missing picture still leaves an obstacle that takes bullets.
    if (!_bodySprite) _bodySprite = engine::Sprite::create();
    addChild(_bodySprite);
    // Comes last, as it reads the id, the damage stage and the sprite set above.
    stay();
    return true;
}

Obstacle::~Obstacle() {
    for (FlightLoop& loop : _flightLoops)
        engine::safeRelease(loop.action);
    engine::safeRelease(_hitWait);
}

void Obstacle::stay() {
    if (!_bodySprite) return;
    _bodySprite->stopAllActions();
    if (engine::Action* loop = flightLoop()) _bodySprite->runAction(loop);
}

engine::Action* Obstacle::flightLoop() {
    engine::SpriteFrame* frames[2] = {nullptr, nullptr};
    std::size_t count = 0;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 1; i <= 2; ++i) {
        if (engine::SpriteFrame* frame =
                cache->findSpriteFrame(frameName("%d_%d_fly_%d.png", _obstacleId, _damageStage, i)))
            frames[count++] = frame;
    }
    if (count == 0) return nullptr;
    FlightLoop& loop = _flightLoops[std::clamp(_damageStage, 1, 3)];
    // Made again only when the sheet gave other frames (it was loaded anew).
    if (!loop.action || !std::equal(frames, frames + 2, loop.frames)) {
        engine::Animation* animation = engine::Animation::createWithSpriteFrames(
            std::vector<engine::SpriteFrame*>(frames, frames + count), kFlyFrameDelay);
        engine::Action* action = engine::RepeatForever::create(engine::Animate::create(animation));
        engine::safeRetain(action);
        engine::safeRelease(loop.action);
        loop.action = action;
        std::copy(frames, frames + 2, loop.frames);
    }
    return loop.action;
}

void Obstacle::playBeatenAnimation(int weaponId) {
    if (_beaten || !_bodySprite) return;
    _bodySprite->stopAllActions();
    _bodySprite->setDisplayFrameWithName(frameName("%d_%d_hit_%d.png", _obstacleId, _damageStage, 1).c_str());
    // On the obstacle itself: beatenOver restarts the sprite's actions, and an obstacle removed
    // with clean-up takes this call with it.
    if (!_hitWait) {
        // The call reaches the obstacle through the node it runs on: kept by the obstacle, it must
        // not keep the obstacle in turn.
        _hitWait = engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(kHitFrameTime), engine::CallFuncN::create([](engine::Node* node) {
                if (auto* obstacle = dynamic_cast<Obstacle*>(node)) obstacle->beatenOver();
            }));
        engine::safeRetain(_hitWait);
    }
    if (_hitWait) runAction(_hitWait);
    _beaten = true;

    std::string effect = "effect/" + std::to_string(_obstacleId) + "_hit_effect.plist";
    if (engine::ParticleSystem* particles = engine::ParticleSystem::create(effect.c_str())) {
        const Size& size = _bodySprite->getContentSize();
        particles->setPosition(size.width / 2, size.height / 2);
        // Each hit adds one: let it go when it has played, or a long stage piles them up.
        particles->setAutoRemoveOnFinish(true);
        _bodySprite->addChild(particles);
    }
    WySound::getInstance()->playEffect("sound/obstacle_hitted.wav", false);
    makeHitEffect(weaponId, this);
    playHitSound(weaponId);
    vibrateShot();
}

void Obstacle::beatenOver(engine::Ref*) {
    _beaten = false;
    stay();
}

// Stopping at 0 gives the battle screen an exact value to test; nothing is removed or animated
// here.
void Obstacle::loseHp(double amount) {
    _hp = std::max(0.0, _hp - amount);
    updateState();
}

void Obstacle::updateState() {
    // No full hit points (a stage without "obstacleHp"): count it as worn out, not as a 0/0 ratio.
    double ratio = _fullHp > 0.0 ? _hp / _fullHp : 0.0;
    // With 90 full hit points, 60 left gives 0.6667 and stage 2, 30 left gives 0.3333 and still
    // stage 2, and 29 left gives stage 3. No branch returns to stage 1.
    if (ratio < 0.333)
        _damageStage = 3;
    else if (ratio < 0.667)
        _damageStage = 2;
}

// Role's version is not virtual, so a call through a Role pointer gets that one instead of this.
Rect Obstacle::getCollideRect() const {
    Point p = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    const Size& s = getContentSize();
    // Rows anchor their members at the right edge; the ring's are centred.
    float left = _obstacleType == kObstacleTypeRing ? p.x - 0.5f * s.width : p.x - s.width;
    // The box is 0.7 of the picture wide, measured from its left edge. With width 100 at world x
    // 500, a row member covers 400 to 470 and a ring member 450 to 520.
    return Rect(left, p.y - 0.5f * s.height, 0.7f * s.width, s.height);
}

void Obstacle::setFlipX(bool flip) {
    if (_bodySprite) _bodySprite->setFlipX(flip);
}

void Obstacle::setAnchorPoint(const Point& anchor) {
    Node::setAnchorPoint(anchor);
    // The picture is drawn by the sprite, so setting the node's anchor alone would not shift it.
    if (_bodySprite) _bodySprite->setAnchorPoint(anchor);
}
