/*
 * Runs the battle screen: init builds what lasts across stages (physics borders, panels, hero,
 * followers, dog) and makeBattle rebuilds what belongs to one stage. checkResult moves a fight to
 * Won or Lost and books gameOver, which offers extra bullets once or slides the panels away. Then
 * clearBattle takes the stage's physics apart, the collection and level-up popups open, and
 * newStage starts the next round. Physics bodies refer to nodes on the stage panel, so they are
 * unbound before those nodes are removed.
 */
#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"

#include <algorithm>

#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "Game/ScreenGameLayer/UI/MainLayer/BossBanner.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Bullet.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Enemy.h"
#include "Game/ScreenGameLayer/UI/MainLayer/FireHint.h"
#include "Game/ScreenGameLayer/UI/MainLayer/ObstacleTeam.h"
#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "Game/ScreenGameLayer/UI/MainLayer/ZoPhysics.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "data/JsonRead.h"
#include "engine/actions/Actions.h"
#include "engine/platform/Random.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "kit/WyButton.h"
#include "kit/WyProgressBar.h"
#include "kit/WySound.h"
#include "kit/WyUtils.h"
#include "screens/PopupSeams.h"
#include "screens/ScreenPictures.h"
#include "shell/GameLayer.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"

using engine::Point;
using engine::Size;

namespace {

// One list for both uses: init loads these sheets and getSheetNames hands the same names out.
const std::vector<const char*> kSheets = {
    "TP/Attackers1001.plist", "TP/Attackers1002.plist", "TP/Attackers1003.plist", "TP/Attackers1004.plist",
    "TP/Attackers1005.plist", "TP/Attackers1006.plist", "TP/Bullets.plist",       "TP/Enemies.plist",
    "TP/commonUI.plist",      "TP/Obstacle.plist",
};

// Moving links below the fixed top one, so the rope has 51 link sprites in all.
constexpr int kRopeLinks = 50;
// Between the hit-point bar and the enemy.
constexpr float kBossBannerHeight = 0.66f;
// The boss banner's tag on the stage panel, apart from the coins' tags.
constexpr int kBossBannerTag = -600;
const engine::Color3B kStageLabelColor{23, 113, 126};

std::string ammoText(int bullets) {
    return "x " + std::to_string(bullets);
}

} // namespace

GameMainLayer::GameMainLayer() = default;

GameMainLayer::~GameMainLayer() {
    // The spare lists hold references of their own, so they are released here by hand; removing
    // the children would not free them.
    for (SpareStreak& spare : _spareStreaks)
        spare.streak->release();
    for (Bullet* bullet : _spareBullets)
        bullet->release();
    // The world outlives the screen: take every body of ours out of it.
    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    releaseParkedBodies();
    for (SpareCoin& spare : _spareCoins) {
        engine::safeRelease(spare.expiry);
        spare.coin->release();
    }
    for (engine::Action*& expiry : _goldDropExpiries)
        engine::safeRelease(expiry);
    // Coins are unbound through their node, while rope and edges were kept as bodies and are
    // unbound directly.
    for (SpineModel* drop : _goldDrops)
        physics->unbindNode(drop);
    for (b2Body* body : _ropeBodies)
        physics->unbindBody(body);
    for (b2Body* body : _edgeBodies)
        physics->unbindBody(body);
}

const std::vector<const char*>& GameMainLayer::getSheetNames() {
    return kSheets;
}

bool GameMainLayer::init() {
    if (!WyLayer::init()) return false;
    for (const char* sheet : kSheets)
        use(sheet);
    // The layer lets touches through to others. The settings and bird buttons are created with
    // this same priority.
    setTouchPriority(0);
    setIsSwallowTouch(false);
    setTouchEnabled(true);

    const float w = GameLayer::getScreenSize().width;
    const float h = GameLayer::getScreenSize().height;

    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    // Gravity pulls straight down; the coins, the rope and the enemy live in this world.
    physics->getWorld()->SetGravity(b2Vec2(0.f, -70.f));
    physics->start();
    const Point origin(0.f, 0.f);
    // Four edges close a box with its floor at 0.15 and its ceiling at 1.2 of the height. On a
    // screen 1000 high that is 150 to 1200, so bodies may rise 200 points out of sight and still
    // come back.
    _edgeBodies.push_back(physics->bindStaticBodyOfEdge(origin, Point(0.f, 0.15f * h), Point(w, 0.15f * h)));
    _edgeBodies.push_back(physics->bindStaticBodyOfEdge(origin, Point(0.f, 0.15f * h), Point(0.f, 1.2f * h)));
    _edgeBodies.push_back(physics->bindStaticBodyOfEdge(origin, Point(0.f, 1.2f * h), Point(w, 1.2f * h)));
    _edgeBodies.push_back(physics->bindStaticBodyOfEdge(origin, Point(w, 0.15f * h), Point(w, 1.2f * h)));

    GamePersistence* save = GamePersistence::getInstance();
    const char* bgName = GameStatic::getInstance()->getStageBgName(save->getCurStage());
    // A stage without a background name, or with a picture that cannot be loaded, goes on without
    // one.
    if (engine::Sprite* bg = bgName ? engine::Sprite::create(bgName) : nullptr) {
        bg->setPosition(w / 2.f, h / 2.f);
        addChild(bg);
    }

    // The panels wait one screen height above and below the visible area; slideIn brings them in,
    // and hideBattleUI returns them to these places.
    _stagePanel = engine::Node::create();
    _stagePanel->setPosition(0.f, h);
    addChild(_stagePanel, 10);
    _ammoPanel = engine::Node::create();
    _ammoPanel->setPosition(0.f, -h);
    addChild(_ammoPanel, 10);

    _hero = Attacker::create(save->getCurHeroId(), save->getCurWeaponId(), kAttackerHero, this);
    // The hero is the one part init insists on: makeBattle and newStage use it without a test.
    if (!_hero) return false;
    // Half its width inside the right edge, matching the shooter's first direction, which is left.
    _hero->setPosition(w - 0.5f * _hero->getContentSize().width, 0.13f * h);
    addChild(_hero, 5);

    makeFollowers();

    _dog = SpineModel::createWithFileName("win_boss_stay", "default", true);
    if (_dog) {
        _dog->playAnimation(0, "stay", true);
        // The dog's one-time animations end in aDogOver, which returns it to the idle loop.
        _dog->setCompleteListener(this, &GameMainLayer::aDogOver);
        addChild(_dog, 10);
    }

    // Needs the panels, the hero for the bullet count and the dog for the boss animation, so it
    // comes after them.
    makeBattle();
    scheduleUpdate();
    WySound::getInstance()->pushMusic("sound/state_main.mp3", 0);
    return true;
}

void GameMainLayer::onEnter() {
    WyLayer::onEnter();
    checkReward();
}

std::vector<MessageSubscription> GameMainLayer::subscriptions() const {
    return {hear(kMsgAdsNotAvailable, &GameMainLayer::showAdsFailed),
            hear(kMsgNotEnoughGold, &GameMainLayer::showNotEnoughGold),
            hear(kMsgNotEnoughDiamond, &GameMainLayer::showNotEnoughDiamond),
            hear(kMsgVipNotOpen, &GameMainLayer::showVipNotOpen)};
}

// At most one reward popup opens, the login reward before the offline one. Only when neither is
// due does game time begin here.
void GameMainLayer::checkReward() {
    GamePersistence* save = GamePersistence::getInstance();
    if (save->isShowLoginReward()) {
        showLoginReward();
        screen_pictures::prefetchAfterReward();
    } else if (save->isShowOffLineReward()) {
        showOfflineReward();
        screen_pictures::prefetchAfterReward();
    } else {
        GameLayer::instance()->beginGameTime();
    }
}

void GameMainLayer::discardStageLeftovers() {
    // The stage panel's clean-up below takes the nodes; what it cannot reach is dealt with here:
    // bullets and trails live on the screen, and coin and rope bodies hold their nodes.
    while (!_bullets.empty())
        removeBulletAt(0);
    while (!_goldDrops.empty())
        removeGoldDropAt(0);
    releaseParkedBodies();
    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    // The enemy's body is in this list too. Unbinding comes before makeBattle empties the panel,
    // while the nodes still exist.
    for (b2Body* body : _ropeBodies)
        physics->unbindBody(body);
    _ropeBodies.clear();
    // checkResult books both timers; one left running would drop coins or end the game in the new
    // stage.
    unschedule(&GameMainLayer::makeWinGoldDrops);
    unschedule(&GameMainLayer::gameOver);
}

// Clears the old stage, then builds the new one in an order that matters: the rope batch before
// the links that go into it, the enemy before the bar that takes its maximum from it.
void GameMainLayer::makeBattle() {
    discardStageLeftovers();
    _stagePanel->removeAllChildrenWithCleanup(true);

    // The panel's children are gone by now, so pointers to them must be forgotten before anything
    // below can return early or test them.
    _dropTotal = 0;
    _floatingGold.clear();
    _battleState = Fighting;
    _stageGold = 0.0;
    _ammoLabel = nullptr;
    _goldLabel = nullptr;
    _enemy = nullptr;
    _enemyBody = nullptr;
    _hpBar = nullptr;
    _ropeBatch = nullptr;
    _obstacleRing = nullptr;
    _bird = nullptr;
    _birdButton = nullptr;
    // Zero means nothing was unlocked; checkUnlockItem fills these in on a win.
    _unlockedWeaponId = 0;
    _unlockedHeroId = 0;
    _bullets.clear();
    _streaks.clear();
    _goldDrops.clear();
    _goldDropExpiries.clear();
    _ropeBodies.clear();
    _obstacleTeams.clear();

    GamePersistence* save = GamePersistence::getInstance();
    GameStatic* tables = GameStatic::getInstance();
    const int stage = save->getCurStage();
    const float w = GameLayer::getScreenSize().width;
    const float h = GameLayer::getScreenSize().height;

    _showInterstitial = tables->needShowInterstitialAds(stage);
    // The hero's buffs are read from the save as the stage starts, so hits need not look them up
    // again.
    _hitObstacleBuff = save->getRoleHitObstacleBuff();
    _critPercent = save->getRoleCritBuff();
    _obstacleDropBuff = save->getRoleObstacleDropBuff();

    _ropeBatch = engine::SpriteBatchNode::create("batchRope.png", 29);
    if (_ropeBatch) _stagePanel->addChild(_ropeBatch);

    makeEnemy();

    // The bar needs a positive maximum; a stage without hit points is won on the first frame anyway.
    double enemyHp = _enemy ? _enemy->getHp() : 0.0;
    _hpBar = WyProgressBar::progressBarWithBgAndSize(
        engine::Sprite::createWithSpriteFrameName("fight_lv_bar2.png"),
        engine::Sprite::createWithSpriteFrameName("fight_lv_bar.png"), engine::Sprite::create(),
        kWyProgressBarStyleNone, "FZYHJW.ttf", 30.f, enemyHp > 0.0 ? enemyHp : 1.0, true);
    const Point barPos(0.5f * w, 0.875f * h);
    if (_hpBar) {
        _hpBar->setPosition(barPos);
        // Starts at 0 against a maximum equal to the enemy's full hit points.
        _hpBar->setProgress(0.0);
        _stagePanel->addChild(_hpBar);
    }

    // The current stage stands left of the bar and the next one right of it: stage 7 shows 7 and
    // 8.
    auto* stageLabel = engine::LabelBMFont::create(RkStringFromInteger(stage), "art_0.fnt");
    if (stageLabel) {
        stageLabel->setColor(kStageLabelColor);
        stageLabel->setAnchorPoint(Point(0.5f, 0.5f));
        stageLabel->setPosition(0.23f * w, barPos.y + 0.5f * stageLabel->getContentSize().height);
        _stagePanel->addChild(stageLabel);
    }
    auto* nextLabel = engine::LabelBMFont::create(RkStringFromInteger(stage + 1), "art_0.fnt");
    if (nextLabel) {
        nextLabel->setColor(kStageLabelColor);
        nextLabel->setAnchorPoint(Point(0.5f, 0.5f));
        nextLabel->setPosition(0.77f * w, barPos.y + 0.5f * nextLabel->getContentSize().height);
        _stagePanel->addChild(nextLabel);
    }
    Point goldIconPos(0.46f * w, 0.83f * h);
    if (engine::Sprite* goldIcon = engine::Sprite::createWithSpriteFrameName("fight_gold.png")) {
        goldIcon->setPosition(goldIconPos);
        _stagePanel->addChild(goldIcon);
    }
    _goldLabel = engine::LabelBMFont::create(RkGetFormatNumber(_stageGold).c_str(), "art_0.fnt");
    if (_goldLabel) {
        // Anchored at its left edge, so a growing amount extends to the right and does not run
        // into the coin icon.
        _goldLabel->setAnchorPoint(Point(0.f, 0.5f));
        _goldLabel->setPosition(0.52f * w, goldIconPos.y);
        _stagePanel->addChild(_goldLabel);
    }
    WyButton* settings = WyButton::buttonWithSpriteFrameName(
        "settingBtn.png", getTouchPriority(), this,
        engine::callfuncN_selector(&GameMainLayer::settingsBtnDown), 0.9f);
    if (settings) {
        settings->setPosition(0.1f * w, barPos.y);
        _stagePanel->addChild(settings);
    }
    slideIn(_stagePanel);

    // This panel is separate from the stage panel and has to be emptied on its own, or the old
    // ammo bar would stay under the new one.
    _ammoPanel->removeAllChildrenWithCleanup(true);
    if (engine::Sprite* bar = engine::Sprite::createWithSpriteFrameName("fight_bottom.png")) {
        // The bar hangs from its upper edge at a tenth of the screen height. Icon and count are
        // its children and use fractions of its size; without the bar there is no count, which
        // updateBulletsCnt allows for.
        bar->setAnchorPoint(Point(0.5f, 1.f));
        bar->setPosition(0.2f * w, 0.1f * h);
        _ammoPanel->addChild(bar);
        const Size barSize = bar->getContentSize();
        Point iconPos(0.3f * barSize.width, 0.5f * barSize.height);
        if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName("fight_bullet.png")) {
            icon->setPosition(iconPos);
            bar->addChild(icon);
        }
        _ammoLabel = engine::LabelBMFont::create(ammoText(_hero->getBulletsCnt()).c_str(), "art_0.fnt");
        if (_ammoLabel) {
            _ammoLabel->setAnchorPoint(Point(0.f, 0.5f));
            _ammoLabel->setPosition(0.55f * barSize.width, iconPos.y);
            bar->addChild(_ammoLabel);
        }
    }
    slideIn(_ammoPanel);

    if (tables->isBossStage(stage)) {
        // Played once, not looped, so that its end leads back to the idle animation.
        if (_dog) _dog->playAnimation(0, "boss", false);
        // The stage says it is a boss; the banner goes by itself.
        if (engine::Node* banner = makeBossBanner()) {
            banner->setPosition(0.5f * w, kBossBannerHeight * h);
            // The tag lets checkResult remove the banner without keeping a pointer, which would
            // dangle once the banner has removed itself.
            banner->setTag(kBossBannerTag);
            _stagePanel->addChild(banner, 20);
        }
    }

    // A new player learns how to play before the first touch; the panel's emptying removes it.
    _fireHint = nullptr;
    // Building stage 1 again after the player has touched the screen shows no hint.
    if (stage == 1 && !_touched) {
        _fireHint = makeFireHint();
        if (_fireHint) {
            _fireHint->setPosition(0.5f * w, 0.3f * h);
            _stagePanel->addChild(_fireHint, 20);
        }
    }

    if (tables->showBird(stage)) {
        _bird = SpineModel::createWithFileName("niao", "default", true);
        if (_bird) {
            _bird->setPosition(w, h);
            // The model's animations are picked by number: the draw gives "1", "2" or "3", and the
            // chosen one loops.
            _bird->playAnimation(0, RkStringFromInteger(static_cast<int>(engine::Random::next32() % 3 + 1)),
                                 true);
            _stagePanel->addChild(_bird, 10);
            // The button is a separate node with the size of the bird's bounding box, because the
            // model itself takes no taps. Both are removed together in getBirdDiamondSuc.
            _birdButton =
                WyButton::buttonWithSize(_bird->getBoundingBox().size, getTouchPriority(), this,
                                         engine::callfuncN_selector(&GameMainLayer::birdClicked), 0.9f);
            if (_birdButton) {
                _birdButton->setAnchorPoint(Point(0.f, 0.f));
                _stagePanel->addChild(_birdButton, 10);
            }
            // A tap may come at any time now: its popup's pictures decode meanwhile.
            screen_pictures::prefetchBirdPopup();
        }
    }
}

void GameMainLayer::slideIn(engine::Node* panel) {
    // Cancels a slide still running, such as the way out from hideBattleUI, whose closing callback
    // would otherwise hit the new stage.
    panel->stopAllActions();
    panel->runAction(engine::EaseBounceOut::create(engine::MoveTo::create(1.0f, Point(0.f, 0.1f))));
}

// Hangs a chain of physics bodies from one fixed link and ties the enemy to its end. Each body is
// joined to the one before it, so the links must be made from top to bottom.
void GameMainLayer::makeEnemy() {
    const float w = GameLayer::getScreenSize().width;
    const float h = GameLayer::getScreenSize().height;
    ZoPhysics* physics = ZoPhysics::sharedPhysics();

    if (engine::Sprite* hook = engine::Sprite::createWithSpriteFrameName("gouzi.png")) {
        hook->setAnchorPoint(Point(0.5f, 1.f));
        hook->setPosition(0.5f * w, h);
        _stagePanel->addChild(hook);
    }

    // Without the rope picture the links are empty sprites: the rope still hangs, unseen.
    engine::Node* ropeParent = _ropeBatch ? static_cast<engine::Node*>(_ropeBatch) : _stagePanel;
    auto makeLink = [&](const Point& at) {
        engine::Sprite* link = engine::Sprite::create("batchRope.png");
        if (!link) link = engine::Sprite::create();
        link->setPosition(at);
        ropeParent->addChild(link);
        return link;
    };
    engine::Sprite* top = makeLink(Point(0.5f * w, 0.93f * h));
    const Size linkSize = top->getContentSize();
    // This body is static and carries the whole chain; the others move.
    b2Body* previous = physics->bindStaticBodyOfPolygon(top, linkSize);
    _ropeBodies.push_back(previous);
    engine::Sprite* last = top;
    for (int i = 1; i <= kRopeLinks; ++i) {
        // Links sit half a link apart, so neighbours overlap: with links 20 high the step is 10
        // and the last one is 500 below the top.
        engine::Sprite* link = makeLink(Point(0.5f * w, 0.93f * h - i * 0.5f * linkSize.height));
        b2Body* body = physics->bindDynamicBodyOfPolygon(link, link->getContentSize(), 0.5f, 1.f, 1.f);
        body->SetLinearDamping(0.5f);
        // The joint's length equals that half-link step, so the rope can fold but hardly stretch.
        physics->createRopeJoint(previous, body, 0.5f * linkSize.height);
        _ropeBodies.push_back(body);
        previous = body;
        last = link;
    }

    _enemy = Enemy::create(GamePersistence::getInstance()->getCurEnemyId());
    // Just below the last link, and set even without an enemy since it is computed from the rope.
    // With a height of 1000 and links 20 high: 930 - 500 - 10 = 420.
    _aimPoint = Point(0.5f * w, last->getPositionY() - 0.5f * linkSize.height);
    if (_enemy) {
        _enemy->setPosition(_aimPoint);
        _stagePanel->addChild(_enemy);
        // The body takes the size of a rope link, not that of the monster's picture.
        _enemyBody = physics->bindDynamicBodyOfPolygon(_enemy, linkSize, 5.f, 1.f, 1.f);
        _enemyBody->SetLinearDamping(0.5f);
        physics->createRopeJoint(previous, _enemyBody, 0.3f * _enemy->getContentSize().height);
        // Listed with the rope, so the loops that unbind the rope free the enemy's body as well;
        // _enemyBody must be cleared whenever they run.
        _ropeBodies.push_back(_enemyBody);
    }

    makeObstacle();
}

void GameMainLayer::updateBulletsCnt() {
    if (_ammoLabel && _hero) _ammoLabel->setString(ammoText(_hero->getBulletsCnt()));
}

// Decides the stage once: leaving Fighting makes further calls return at once, until
// bulletSupplied or makeBattle sets it back.
void GameMainLayer::checkResult() {
    if (_battleState != Fighting) return;
    const int stage = GamePersistence::getInstance()->getCurStage();
    // The win is tested before the loss, so a last bullet that kills still wins. A stage without
    // an enemy counts as won, which is why the code for the loss can use _enemy untested.
    if (!_enemy || _enemy->getHp() <= 0.0) {
        _battleState = Won;
        // The banner belongs to the fight: a stage over early must not carry it into the popups
        // and the shop that follow.
        _stagePanel->removeChildByTag(kBossBannerTag, true);
        if (_enemy) _enemy->playLoseAnimation();
        followersStopFire();
        schedule(&GameMainLayer::makeWinGoldDrops, 0.2f, 4);
        if (_dog) _dog->playAnimation(0, "win", false);
        // Looks up the save's current stage, so it has to run before updateStatge.
        checkUnlockItem();
        flurryRecord("Stage_Win", RkStringFromInteger(stage));
        GamePersistence::getInstance()->updateStatge();
        screen_pictures::prefetchStageEnd(true);
        // Gives the next stage its own chance of a bullet supply.
        GamePersistence::getInstance()->setBulletSuppied(false);
        unschedule(&GameMainLayer::fire);
        // Twice the wait after a loss, leaving time for the victory effect and the coins.
        scheduleOnce(&GameMainLayer::gameOver, 4.0f);
        WySound::getInstance()->playEffect("sound/enemyCry.wav", false);
        return;
    }
    // Shots still to leave a gun are bullets in flight too: the last bullet of a burst is spent at
    // once, its five shots follow over the next frames and may still kill.
    if (_bullets.empty() && !hasShotsToCome() && _hero && _hero->getBulletsCnt() < 1) {
        _battleState = Lost;
        _stagePanel->removeChildByTag(kBossBannerTag, true);
        screen_pictures::prefetchStageEnd(false);
        _enemy->playWinAnimation();
        followersStopFire();
        unschedule(&GameMainLayer::fire);
        scheduleOnce(&GameMainLayer::gameOver, 2.0f);
        WySound::getInstance()->playEffect("sound/enemy_run.wav", false);
        flurryRecord("Stage_Lose", RkStringFromInteger(stage));
    }
}

bool GameMainLayer::hasShotsToCome() const {
    if (_hero && _hero->hasShotsToCome()) return true;
    // Followers spend no bullets, but their pending shots can still win the stage, so they delay
    // the loss too.
    for (Attacker* follower : _followers) {
        if (follower->hasShotsToCome()) return true;
    }
    return false;
}

// Searches both tables for an entry whose lock level is the current stage and keeps its id. The
// first match ends each search, so one hero and one weapon at most are reported; without a match
// the id stays 0.
void GameMainLayer::checkUnlockItem() {
    const int stage = GamePersistence::getInstance()->getCurStage();
    GameStatic* tables = GameStatic::getInstance();
    if (tables->heroTable.isObject()) {
        for (const std::string& key : tables->heroTable.getMemberNames()) {
            const Json::Value& hero = tables->heroTable[key];
            if (jsonread::toInt(jsonread::member(hero, "lockLevel")) == stage) {
                _unlockedHeroId = jsonread::toInt(jsonread::member(hero, "id"));
                break;
            }
        }
    }
    if (tables->weaponTable.isObject()) {
        for (const std::string& key : tables->weaponTable.getMemberNames()) {
            const Json::Value& weapon = tables->weaponTable[key];
            const Json::Value& lock = jsonread::member(weapon, "lockLevel");
            // Compared as a JSON integer value: a lock level written as a fraction never matches.
            if (lock.isIntegral() && lock == Json::Value(stage)) {
                _unlockedWeaponId = jsonread::toInt(jsonread::member(weapon, "id"));
                break;
            }
        }
    }
}

void GameMainLayer::gameOver(float) {
    // The supply is offered after a loss if none was used yet. A win, or a second loss after the
    // supply, ends the stage.
    if (_battleState != Won && !GamePersistence::getInstance()->getBulletSupplied()) {
        showBulletSupply();
    } else {
        hideBattleUI();
    }
}

// Inside the class the member's name hides the free function, so the leading colons are needed to
// reach the popup.
void GameMainLayer::showBulletSupply() {
    ::showBulletSupply(this);
}

void GameMainLayer::bulletSupplied() {
    // Marked as used first of all, so losing again in this stage goes to hideBattleUI. The fight
    // then resumes as it stood, with two more bullets and the enemy's remaining hit points.
    GamePersistence::getInstance()->setBulletSuppied(true);
    _hero->addBullet(2);
    if (_enemy) _enemy->stay();
    _battleState = Fighting;
    updateBulletsCnt();
}

void GameMainLayer::hideBattleUI() {
    const float h = GameLayer::getScreenSize().height;
    // Each panel ends its own 1 s slide with a callback: the upper one clears the battle, the
    // lower one opens the collection. The battle is thus taken down when it is already out of
    // sight.
    _stagePanel->stopAllActions();
    _stagePanel->runAction(
        engine::Sequence::create({engine::MoveTo::create(1.0f, Point(0.f, h)),
                                  engine::CallFunc::create(this, &GameMainLayer::clearBattle)}));
    _ammoPanel->stopAllActions();
    _ammoPanel->runAction(
        engine::Sequence::create({engine::MoveTo::create(1.0f, Point(0.f, -h)),
                                  engine::CallFunc::create(this, &GameMainLayer::showCollection)}));
}

void GameMainLayer::clearBattle() {
    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    // Bodies go before the obstacle teams and the ring. Emptying the lists keeps a later
    // discardStageLeftovers from unbinding the same bodies twice.
    for (b2Body* body : _ropeBodies)
        physics->unbindBody(body);
    _ropeBodies.clear();
    // The enemy stays on the hidden panel; its body is gone.
    _enemyBody = nullptr;
    for (ObstacleTeam* team : _obstacleTeams)
        team->removeFromParentAndCleanup(true);
    _obstacleTeams.clear();
    if (_obstacleRing) {
        _obstacleRing->removeFromParentAndCleanup(true);
        _obstacleRing = nullptr;
    }
    // Posted last, so listeners find the stage already taken down.
    WyMessageManager::getInstance()->postMessage(kMsgBattleCleared);
}

void GameMainLayer::showCollection() {
    showCollectionLayer(this);
    // Starts loading the shop's pictures while the player is still busy with the collection popup.
    screen_pictures::prefetchShop();
}

void GameMainLayer::showLevelUpLayer() {
    ::showLevelUpLayer(this);
    screen_pictures::prefetchNextStage();
}

void GameMainLayer::newStage() {
    // The magazines are refilled before makeBattle, which writes the hero's count into the ammo
    // label.
    _hero->newStage();
    for (Attacker* follower : _followers)
        follower->newStage();
    makeBattle();
    flurryRecord("play_stage", RkStringFromInteger(GamePersistence::getInstance()->getCurStage()));
}

void GameMainLayer::birdClicked(engine::Ref*) {
    showBirdDiamond(this);
}

void GameMainLayer::getBirdDiamondSuc() {
    // Both pointers are cleared after the removal, so a second call does nothing.
    if (_bird) _bird->removeFromParentAndCleanup(true);
    if (_birdButton) _birdButton->removeFromParentAndCleanup(true);
    _bird = nullptr;
    _birdButton = nullptr;
}

void GameMainLayer::settingsBtnDown(engine::Ref*) {
    showSetingsLayer();
}

void GameMainLayer::showAdsFailed(engine::Ref*) {
    showAlert("No Advertisements");
}

void GameMainLayer::showNotEnoughGold(engine::Ref*) {
    showAlert("Not Enough Gold");
}

void GameMainLayer::showNotEnoughDiamond(engine::Ref*) {
    showAlert("Not Enough Diamond");
}

void GameMainLayer::showVipNotOpen(engine::Ref*) {
    showAlert("Vip Is Not Open Yet");
}

void GameMainLayer::aDogOver(SpineModel*, const std::string& animationName) {
    // The idle animation already loops, so its own end is ignored; restarting it here would cut
    // into the loop.
    if (animationName != "stay" && _dog) _dog->playAnimation(0, "stay", true);
}
