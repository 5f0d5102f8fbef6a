// The battle screen's game play: touches that fire, bullets, hits, coins and their pickup.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Bullet.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Enemy.h"
#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Obstacle.h"
#include "Game/ScreenGameLayer/UI/MainLayer/ObstacleTeam.h"
#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "Game/ScreenGameLayer/UI/MainLayer/ZoPhysics.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/actions/Actions.h"
#include "engine/base/Borrowed.h"
#include "engine/platform/Random.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "kit/WyButton.h"
#include "kit/WyProgressBar.h"
#include "kit/WySound.h"
#include "kit/WyUtils.h"
#include "shell/GameLayer.h"
#include "shell/WyPlatform.h"

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// Points a bullet moves per update call. update ignores its time argument, so bullet speed follows
// the frame rate.
constexpr float kBulletStep = 40.f;
// Scales both parts of the push a hit gives the enemy's body.
constexpr float kPushForce = 3000.f;
// At this many labels a pickup that merges with none still pays and plays its sound, but shows no
// number of its own.
constexpr std::size_t kMaxFloatingLabels = 10;
// A pickup that would print over a label showing a pickup of the last frames adds to it: closer
// than a short label's width across and its line's height up or down.
constexpr std::uint64_t kMergeFrames = 18;
// Compared strictly on both sides: on a screen 1000 wide, pickups 79 apart can merge and pickups
// 80 apart do not.
constexpr float kMergeWidth = 0.08f;   // of the screen width
constexpr float kMergeHeight = 0.045f; // of the screen height
constexpr float kGoldLifetime = 2.3f;

Rect centredRect(const Point& at, const Size& size) {
    return Rect(at.x - size.width / 2.f, at.y - size.height / 2.f, size.width, size.height);
}

// The edges count as inside, so a coin exactly on the border of the hero's rectangle is picked up.
bool pointInOrOn(const Rect& r, const Point& p) {
    return p.x >= r.getMinX() && p.x <= r.getMaxX() && p.y >= r.getMinY() && p.y <= r.getMaxY();
}

// Signed heading in degrees towards the target: positive leans right.
float headingTowards(const Point& from, const Point& target) {
    // The angle is used as it comes for a target to the right or straight in line, and negated for
    // one to the left, so the sine in stepBullets points to the correct side.
    float angle = getRotationAngle(from, target);
    return from.x <= target.x ? angle : -angle;
}

} // namespace

// The hint goes on the first touch whatever the battle state, while firing starts only in
// Fighting.
bool GameMainLayer::touchBegan(engine::Touch*, engine::Event*) {
    _touched = true;
    if (_fireHint) {
        _fireHint->removeFromParentAndCleanup(true);
        _fireHint = nullptr;
    }
    if (_battleState == Fighting) {
        // The first volley comes at once and the schedule adds one every 0.2 s, so even a tap
        // shorter than that fires.
        fire();
        schedule(&GameMainLayer::fire, 0.2f);
    }
    // The touch is claimed in each state, so that its end or cancellation is reported here and can
    // stop the repeat.
    return true;
}

void GameMainLayer::touchMoved(engine::Touch*, engine::Event*) {}

void GameMainLayer::touchEnded(engine::Touch*, engine::Event*) {
    unschedule(&GameMainLayer::fire);
}

// A touch the system takes away arrives here instead of in touchEnded; without the same unschedule
// the hero would go on firing with no finger down.
void GameMainLayer::touchCancelled(engine::Touch*, engine::Event*) {
    unschedule(&GameMainLayer::fire);
}

bool GameMainLayer::isFireRepeating() {
    // Asks the scheduler instead of keeping a flag. fire does not unschedule itself when the
    // bullets run out, so this can be true while the volleys return early.
    return isScheduled(&GameMainLayer::fire);
}

// Called directly by touchBegan and then by the schedule. With no bullets left it returns before
// the followers are woken, so an empty hero starts nobody.
void GameMainLayer::fire(float) {
    if (!_hero || _hero->getBulletsCnt() <= 0) return;
    _hero->attack();
    // After the attack, so that the label shows the count the attack left.
    updateBulletsCnt();
    for (Attacker* follower : _followers)
        follower->followerBeginFire();
}

// Tries a kept bullet first, then a new one. If neither can be had it returns before either list
// is touched, which keeps bullets and trails paired by index.
void GameMainLayer::makeBullet(Attacker* shooter, float angleOffset) {
    Bullet* bullet = takeSpareBullet(shooter);
    if (!bullet) bullet = Bullet::createBullet(shooter);
    if (!bullet) return;
    const Point target = _enemy ? _enemy->getPosition() : _aimPoint;
    // The bullet already has its starting position, and the heading is measured from there. A
    // heading of 10 with an offset of -15 gives -5, a slight lean to the left. The offset lasts
    // only for fan bullets in the lower half of the screen; stepBullets aims the others afresh
    // each frame.
    bullet->setRotation(headingTowards(bullet->getPosition(), target) + angleOffset);
    addChild(bullet);
    _bullets.pushBack(bullet);

    // Bullet i and trail i belong together; a missing trail file still takes its place.
    engine::Node* streak = takeSpareStreak(shooter->getWeaponId());
    if (!streak) streak = engine::ParticleSystem::create(shooter->getStreakName().c_str());
    if (!streak) streak = engine::Node::create();
    streak->setPosition(bullet->getPosition());
    addChild(streak);
    _streaks.pushBack(streak);
}

// The order matters: shooters and obstacles move before hits are tested, coins spilled by this
// frame's hits are already in the list when stepGoldDrops runs, and checkResult judges the stage
// after both.
void GameMainLayer::update(float) {
    ++_frames;
    if (_hero) _hero->move(_aimPoint);
    for (Attacker* follower : _followers)
        follower->move(_aimPoint);
    for (ObstacleTeam* team : _obstacleTeams)
        team->move();
    if (_obstacleRing && _enemy) _obstacleRing->setPosition(_enemy->getPosition());
    if (_bird && _birdButton) _birdButton->setPosition(_bird->getWorldLeftDownPonit("birdframe"));
    stepBullets();
    stepGoldDrops();
    checkResult();
}

// Both nodes leave their parent first because the keep functions refuse a node that still has one.
// The lists hold the objects until the erases at the end, so those must stay last, and both must
// use the same index.
void GameMainLayer::removeBulletAt(std::size_t i) {
    _bullets[i]->removeFromParentAndCleanup(true);
    _streaks[i]->removeFromParentAndCleanup(true);
    keepSpareStreak(_bullets[i]->getWeaponId(), _streaks[i]);
    keepSpareBullet(_bullets[i]);
    _bullets.erase(i);
    _streaks.erase(i);
}

namespace {
// More than the bullets a stage has in flight at once; beyond it trails and bullets are let go.
constexpr std::size_t kMaxSpareStreaks = 256;
constexpr std::size_t kMaxSpareBullets = 256;
// More than the coins a stage has on screen at once; beyond it coins are let go.
constexpr std::size_t kMaxSpareCoins = 256;
} // namespace

// The retain here is the spare list's own hold; takeSpareBullet gives it back with autorelease.
bool GameMainLayer::keepSpareBullet(Bullet* bullet) {
    if (!_reuseRemoved || bullet->getParent() || _spareBullets.size() >= kMaxSpareBullets) return false;
    bullet->retain();
    _spareBullets.push_back(bullet);
    return true;
}

// Searches from the newest spare backwards for the same weapon id. A match is replaced by the last
// entry, so nothing shifts and the list keeps no order.
Bullet* GameMainLayer::takeSpareBullet(Attacker* shooter) {
    if (!_reuseRemoved || !shooter) return nullptr;
    for (std::size_t k = _spareBullets.size(); k-- > 0;) {
        Bullet* bullet = _spareBullets[k];
        if (bullet->getWeaponId() != shooter->getWeaponId()) continue;
        _spareBullets[k] = _spareBullets.back();
        _spareBullets.pop_back();
        bullet->autorelease();
        // A bullet that fails its reset is not put back: the pending autorelease drops the list's
        // hold, and makeBullet creates a new one.
        return bullet->resetForReuse(shooter) ? bullet : nullptr;
    }
    return nullptr;
}

void GameMainLayer::keepSpareStreak(int weaponId, engine::Node* streak) {
    // Only real emitters are worth keeping; a stand-in node for a missing file is cheap.
    auto* emitter = dynamic_cast<engine::ParticleSystem*>(streak);
    // Null here means a plain node standing in for a trail. The parent test relies on
    // removeBulletAt having detached the trail first.
    if (!emitter || emitter->getParent() || _spareStreaks.size() >= kMaxSpareStreaks) return;
    emitter->retain();
    _spareStreaks.push_back({weaponId, emitter});
}

engine::Node* GameMainLayer::takeSpareStreak(int weaponId) {
    for (std::size_t k = _spareStreaks.size(); k-- > 0;) {
        if (_spareStreaks[k].weaponId != weaponId) continue;
        // The unchecked cast holds because keepSpareStreak stores nothing but particle systems.
        auto* emitter = static_cast<engine::ParticleSystem*>(_spareStreaks[k].streak);
        _spareStreaks[k] = _spareStreaks.back();
        _spareStreaks.pop_back();
        // What a new emitter from the file would be: no particles, emitting from the start, and
        // the node's own state at its defaults (the trail file's settings never change).
        emitter->resetSystem();
        emitter->setPosition(emitter->getConfig().sourcePosition);
        emitter->setRotation(0.f);
        emitter->setScale(1.f);
        emitter->setVisible(true);
        emitter->setTag(engine::Node::kInvalidTag);
        emitter->setUserData(nullptr);
        emitter->autorelease();
        return emitter;
    }
    return nullptr;
}

// Each bullet is tested where it stands: bounds first, then obstacles, then the enemy, and it
// moves only if nothing took it. An obstacle therefore shields the enemy when a bullet touches
// both.
void GameMainLayer::stepBullets() {
    const float w = GameLayer::getScreenSize().width;
    const float h = GameLayer::getScreenSize().height;
    // Nothing moves the obstacles or the enemy while the bullets are walked, and only a hit
    // changes them: their rectangles are found once per frame and again after each hit.
    engine::Borrowed<Rect> obstacleRects(_obstacleRectStorage);
    bool obstacleRectsKnown = false;
    Rect enemyRect;
    bool enemyRectKnown = false;
    std::size_t i = 0;
    while (i < _bullets.size()) {
        Bullet* bullet = _bullets[i];
        const Point pos = bullet->getPosition();
        // Bullets may dip below the screen, but one that fell a whole screen height is never
        // coming back; without this bound a stray bullet would live for the rest of the run.
        if (pos.x > w || pos.x < -w || pos.y > h || pos.y < -h) {
            // Removal brings the next bullet to index i, so i is not advanced; advancing would
            // skip that bullet for a frame.
            removeBulletAt(i);
            continue;
        }
        const Rect rect = centredRect(pos, bullet->getContentSize());
        const Point target = _enemy ? _enemy->getPosition() : _aimPoint;
        // Fan bullets keep their own angle up to half the screen height, so the volley spreads
        // out, and then home in like the rest. With h = 1000 a fan bullet at y = 500 still flies
        // straight and one at 501 turns to the target.
        float heading = (bullet->getType() == kBulletTypeFan && pos.y <= 0.5f * h)
                            ? bullet->getRotation()
                            : headingTowards(pos, target);

        // The rectangles lie in one flat list, team by team and member by member. The hit loop
        // below counts through it in the same order, so the two loops must change together.
        if (!obstacleRectsKnown) {
            obstacleRects->clear();
            for (ObstacleTeam* team : _obstacleTeams) {
                for (Obstacle* obstacle : team->getTeamers())
                    obstacleRects->push_back(obstacle->getCollideRect());
            }
            obstacleRectsKnown = true;
        }
        bool consumed = false;
        std::size_t rectIndex = 0;
        for (ObstacleTeam* team : _obstacleTeams) {
            const engine::RefVector<Obstacle>& members = team->getTeamers();
            for (std::size_t k = 0; k < members.size(); ++k) {
                Obstacle* obstacle = members[k];
                // The index advances on misses too; otherwise later obstacles would be tested with
                // another's rectangle.
                if (!(*obstacleRects)[rectIndex++].intersectsRect(rect)) continue;
                // Keep the obstacle alive through its own removal below.
                obstacle->retain();
                obstacle->playBeatenAnimation(bullet->getWeaponId());
                // Before the damage, because makeGoldDrops places the coins through the obstacle's
                // parent, which a removal could take away.
                if (_obstacleDropBuff > 0.f) updateGoldReward(kDropObstacleHit, obstacle);
                obstacle->loseHp(bullet->getPower() * _hitObstacleBuff);
                if (obstacle->getHp() <= 0.0) team->removeTeamer(obstacle);
                obstacle->release();
                consumed = true;
                // One bullet hits at most one obstacle. Leaving at once also avoids walking on
                // through a member list that removeTeamer may just have shortened.
                break;
            }
            if (consumed) break;
        }
        if (consumed) {
            obstacleRectsKnown = false;
            enemyRectKnown = false;
            removeBulletAt(i);
            continue;
        }

        const float r = heading * 3.14f / 180.f;
        if (_enemy && !enemyRectKnown) {
            enemyRect = _enemy->getCollideRect();
            enemyRectKnown = true;
        }
        if (_enemy && enemyRect.intersectsRect(rect)) {
            obstacleRectsKnown = false;
            enemyRectKnown = false;
            const int weaponId = bullet->getWeaponId();
            const double power = bullet->getPower();
            _enemy->playBeatenAnimation(weaponId);
            updateGoldReward(kDropEnemyHit, _enemy);
            // Only enemy hits draw for a critical: power 15 deals 30 on a critical and 15
            // otherwise. Obstacles take power times _hitObstacleBuff instead.
            const double damage = power * (isCrit() ? 2.0 : 1.0);
            _enemy->setHp(std::max(0.0, _enemy->getHp() - damage));
            // The bar counts damage dealt, so it rises while the enemy's hp falls.
            if (_hpBar) _hpBar->setProgress(_hpBar->getProgress() + damage);
            removeBulletAt(i);
            // Only a dynamic body is pushed. A hit straight from below (heading 0) gives no
            // sideways force and 3000 up; one at 45 degrees gives about 3000 sideways and 2121 up.
            if (_enemyBody && _enemyBody->GetType() == b2_dynamicBody) {
                _enemyBody->SetAwake(true);
                _enemyBody->ApplyForceToCenter(
                    b2Vec2(kPushForce * std::sin(2.f * r), kPushForce * std::cos(r)), true);
            }
            continue;
        }

        // Stored as well as shown: a fan bullet in the lower half reads this rotation back as its
        // heading on the next frame.
        bullet->setRotation(heading);
        // Heading 0 is straight up, hence sine for x and cosine for y. At 30 degrees the step of
        // 40 becomes about 20 to the right and 34.6 up.
        const Point next(pos.x + kBulletStep * std::sin(r), pos.y + kBulletStep * std::cos(r));
        bullet->setPosition(next);
        _streaks[i]->setPosition(next);
        ++i;
    }
}

// Coins and expiries are parallel lists, so both entries go together. The physics body is dealt
// with while the coin is still on the stage, and the list's hold keeps the coin alive until the
// erase.
void GameMainLayer::removeGoldDropAt(std::size_t i) {
    SpineModel* drop = _goldDrops[i];
    engine::Action* expiry = _goldDropExpiries[i];
    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    // A body the world cannot take out while it steps cannot be parked either: the coin goes.
    b2Body* body = nullptr;
    // parkNode comes last in the condition, so a body is parked only when its coin will really be
    // kept.
    if (_reuseRemoved && _spareCoins.size() < kMaxSpareCoins && physics->parkNode(drop, &body)) {
        drop->retain();
        // The expiry's existing retain passes to the spare entry along with the coin, so only the
        // coin is retained here.
        _spareCoins.push_back({drop, body, expiry});
    } else {
        physics->unbindNode(drop);
        // Gives back the retain that makeGoldDrops took when it built the action.
        engine::safeRelease(expiry);
    }
    drop->removeFromParentAndCleanup(true);
    _goldDrops.erase(i);
    _goldDropExpiries.erase(_goldDropExpiries.begin() + static_cast<std::ptrdiff_t>(i));
}

// Only the bodies go; coins and expiries stay spare. The null left behind tells makeGoldDrops to
// bind a new body when the coin returns.
void GameMainLayer::releaseParkedBodies() {
    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    for (SpareCoin& spare : _spareCoins) {
        if (!spare.body) continue;
        physics->unbindBody(spare.body);
        spare.body = nullptr;
    }
}

void GameMainLayer::stepGoldDrops() {
    std::size_t i = 0;
    while (i < _goldDrops.size()) {
        SpineModel* drop = _goldDrops[i];
        // Expiry is tested before pickup, so a coin that has run out pays nothing even when it
        // lies on the hero.
        if (drop->getTag() == kDropExpired) {
            removeGoldDropAt(i);
            continue;
        }
        // The model has no content size of its own: the coin is its position point.
        if (_hero && pointInOrOn(_hero->getCollideRect(), drop->getPosition())) {
            pickUpGold(drop);
            continue;
        }
        ++i;
    }
}

// The worth is set by the weapon the hero carries now, not the one carried when the coin fell. The
// tag tells which bonus applies.
void GameMainLayer::pickUpGold(SpineModel* drop) {
    double value = _hero ? GameStatic::getInstance()->getWeaponDropValue(_hero->getWeaponId()) : 0.0;
    const int tag = drop->getTag();
    // Makes up for the 50-coin limit in makeWinGoldDrops. With _dropTotal 100, each coin is worth
    // 300 / 250 = 1.2 times as much, so 50 coins pay like the 60 that 300 / 5 would give.
    if (tag == kDropWin && 3 * _dropTotal > 250) {
        value *= static_cast<double>(static_cast<float>(3 * _dropTotal) / 250.f);
    } else if (tag == kDropObstacleHit) {
        value *= static_cast<double>(_obstacleDropBuff);
    }
    const Point at = drop->getPosition();
    FloatingGold* near = nullptr;
    const engine::Size screen = GameLayer::getScreenSize();
    for (FloatingGold& f : _floatingGold) {
        const Point where = f.label->getPosition();
        // Compared with where the label has floated to by now, not where it started. Each merge
        // renews lastFrame, so a steady stream of coins keeps adding to one label. If several are
        // near, the newest wins.
        if (_frames - f.lastFrame <= kMergeFrames && std::fabs(where.x - at.x) < kMergeWidth * screen.width &&
            std::fabs(where.y - at.y) < kMergeHeight * screen.height)
            near = &f;
    }
    if (near) {
        // Counted in with its neighbour, silently: one sum, one sound.
        near->amount += value;
        near->lastFrame = _frames;
        near->label->setString(("+" + RkGetFormatNumber(near->amount)).c_str());
    } else if (_floatingGold.size() < kMaxFloatingLabels) {
        std::string text = "+" + RkGetFormatNumber(value);
        if (auto* label = engine::LabelBMFont::create(text.c_str(), "art_0.fnt")) {
            label->setAnchorPoint(Point(0.f, 0.5f));
            label->setPosition(at);
            // Coins are children of the same panel, so the coin's position serves the label
            // without conversion.
            _stagePanel->addChild(label);
            // The rise takes 0.8 s and the fade 1 s, so the label stands still for the last 0.2 s
            // before removeAddLabel takes it away.
            label->runAction(engine::Spawn::create(
                {engine::MoveBy::create(0.8f, Point(0.f, 0.1f * GameLayer::getScreenSize().height)),
                 engine::Sequence::create(
                     {engine::FadeOut::create(1.0f),
                      engine::CallFuncN::create(this, &GameMainLayer::removeAddLabel)})}));
            _floatingGold.push_back(FloatingGold{label, value, _frames});
        }
        WySound::getInstance()->playEffect("sound/eatGold.wav", false);
        vibrateShot();
    }
    // Tag and position were read above because the coin may be gone or reset for reuse after this.
    // The gold is credited below whether or not a label was shown.
    removeGoldDropAt(static_cast<std::size_t>(_goldDrops.getIndex(drop)));
    _stageGold += value;
    if (_goldLabel) _goldLabel->setString(RkGetFormatNumber(_stageGold));
}

bool GameMainLayer::isCrit() {
    // The draw is 0 to 99 and must be below the percentage: 0 never hits, 100 always does, and 25
    // hits on 0 to 24.
    const int r = static_cast<int>(engine::Random::next32() % 100);
    if (r < _critPercent) {
        if (_dog && _hero)
            _dog->playAnimation(0,
                                _hero->getPositionX() > 0.5f * GameLayer::getScreenSize().width ? "boom_right"
                                                                                                : "boom_left",
                                false);
        return true;
    }
    return false;
}

void GameMainLayer::updateGoldReward(int tag, engine::Node* source) {
    if (!_hero) return;
    // The hero's weapon sets the count even when a follower's bullet made the hit.
    const int count = GamePersistence::getInstance()->getWeaponDropGoldCounts(_hero->getWeaponId());
    // This running total later sizes the victory showers, which do not add to it themselves.
    _dropTotal += count;
    makeGoldDrops(count, tag, source);
}

void GameMainLayer::makeWinGoldDrops(float) {
    // Integer division: a total of 40 gives 120 / 5 = 24 coins, 83 gives 249 / 5 = 49, and from 84
    // on it stays at 50.
    const int count = 3 * _dropTotal <= 249 ? 3 * _dropTotal / 5 : 50;
    if (_enemy) makeGoldDrops(count, kDropWin, _enemy);
}

void GameMainLayer::makeGoldDrops(int count, int tag, engine::Node* source) {
    if (!source) return;
    const Point p = source->getParent() ? source->getParent()->convertToWorldSpace(source->getPosition())
                                        : source->getPosition();
    if (count < 1) return;
    // The node's own content size (zero for the enemy's and obstacles' containers).
    const float sourceHeight = source->engine::Node::getContentSize().height;
    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    for (int k = 0; k < count; ++k) {
        SpineModel* coin = nullptr;
        b2Body* body = nullptr;
        engine::Action* expiry = nullptr;
        // A spare brings its body and expiry along, and either may be null; the steps below then
        // make what is lacking.
        if (_reuseRemoved && !_spareCoins.empty()) {
            coin = _spareCoins.back().coin;
            body = _spareCoins.back().body;
            expiry = _spareCoins.back().expiry;
            _spareCoins.pop_back();
            coin->resetForReuse("default");
            coin->autorelease();
        } else {
            coin = SpineModel::createWithFileName("goldDrop", "default", true);
        }
        if (!coin) continue;
        coin->playAnimation(0, "rotate", true);
        coin->setPosition(p.x, p.y + 0.2f * sourceHeight);
        coin->setTag(tag);
        _stagePanel->addChild(coin);
        const bool positive = engine::Random::next32() % 2 == 0;
        const float speed = static_cast<float>(engine::Random::next32() % 1000);
        // Sideways speed is a random whole number up to 999 either way, while the upward speed
        // grows by 100 per coin: three coins leave at 800, 900 and 1000, which fans them out.
        const Point velocity(positive ? speed : -speed, 800.f + 100.f * static_cast<float>(k));
        if (body) {
            physics->unparkBody(body, velocity);
        } else {
            physics->bindDynamicBodyOfCircle(coin, 0.5f * coin->engine::Node::getContentSize().width,
                                             velocity, 10.f, 1.f, 0.3f);
        }
        if (!expiry) {
            // Kept with the coin by this screen, so it must not keep the screen: the call holds it
            // unretained (a running coin is on this screen's stage).
            expiry = engine::Sequence::create(
                {engine::DelayTime::create(kGoldLifetime),
                 engine::CallFuncN::create([this](engine::Node* drop) { goldInvalid(drop); })});
            engine::safeRetain(expiry);
        }
        // Both lists grow together, even with a null expiry, so that index i means the same coin
        // in each.
        _goldDrops.pushBack(coin);
        _goldDropExpiries.push_back(expiry);
        // On the coin itself, so the call goes with the coin if it is removed first.
        if (expiry) coin->runAction(expiry);
    }
}

// Only marks the coin. stepGoldDrops removes it on its next pass, so the coin lists are not
// changed from inside a running action.
void GameMainLayer::goldInvalid(engine::Ref* drop) {
    if (auto* node = dynamic_cast<engine::Node*>(drop)) node->setTag(kDropExpired);
}

void GameMainLayer::removeAddLabel(engine::Ref* label) {
    // The entry must go with the label: the list holds a bare pointer, and pickUpGold reads the
    // position of each label in it.
    _floatingGold.erase(std::remove_if(_floatingGold.begin(), _floatingGold.end(),
                                       [label](const FloatingGold& f) { return f.label == label; }),
                        _floatingGold.end());
    if (auto* node = dynamic_cast<engine::Node*>(label)) node->removeFromParentAndCleanup(true);
}

std::vector<std::string> GameMainLayer::getFloatingGoldTexts() const {
    std::vector<std::string> texts;
    for (const FloatingGold& f : _floatingGold)
        texts.push_back(f.label->getString());
    return texts;
}

// touchEnded stops only the hero's repeat; followers woken by fire are told to stop here.
void GameMainLayer::followersStopFire() {
    for (Attacker* follower : _followers)
        follower->followerStopFire();
}
