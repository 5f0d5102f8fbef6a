#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BattleTypes.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefVector.h"
#include "kit/WyLayer.h"

class b2Body;
class Attacker;
class Bullet;
class Enemy;
class Obstacle;
class ObstacleTeam;
class SpineModel;
class WyButton;
class WyProgressBar;

namespace engine {
class Action;
class LabelBMFont;
class Node;
class Sprite;
class SpriteBatchNode;
} // namespace engine

// The battle screen, one for the whole run: the hero and its followers pace along the bottom and
// shoot at an enemy hanging from a rope at the top; obstacle teams move in between; hits spill
// gold coins the hero picks up. It builds each stage (makeBattle), steps it every frame (update),
// decides its end (checkResult), slides the interface away and hands over to the popups, which
// call back into it (showLevelUpLayer, newStage, bulletSupplied, the roster operations).
// Touch priority 0, not swallowing. Main loop thread only.
class GameMainLayer : public WyLayer {
public:
    // A screen after init; autoreleased, or null when the base layer cannot initialise.
    ENGINE_CREATE_FUNC(GameMainLayer)
    GameMainLayer();
    ~GameMainLayer() override;

    // Sheets, physics edges, background, panels, hero, followers, dog, the first stage, music.
    bool init() override;
    // The sprite sheets the screen keeps loaded while it lives (the whole run).
    static const std::vector<const char*>& getSheetNames();
    // Enters (hearing messages 3, 6, 7 and 8), then runs the reward check.
    void onEnter() override;
    std::vector<MessageSubscription> subscriptions() const override;

    // Opens the login reward, else the offline reward, else starts the game clock.
    void checkReward();
    // Resets the per-stage state and builds the stage on the stage and ammo panels.
    void makeBattle();
    // Hangs the enemy from its 50-link rope, then builds the obstacles.
    void makeEnemy();
    // The stage's obstacle teams by the stage table's "obstacleType".
    void makeObstacle();
    // A team of obstacles of the ids on the parent, appended to the stage's teams.
    ObstacleTeam* makeObstacleTeam(const std::vector<int>& ids, int obstacleType, int speed, int hp, int side,
                                   engine::Node* parent);

    // The shooter roster.
    void makeFollowers();
    void makeNewFollower(int heroId);
    void changeFollowesWeapon();
    void changeRole(int heroId);
    void changeWeapon(int weaponId);
    // Id of the shooter carrying the weapon (the hero first), 0 when nobody does.
    int getWeaponOwnerId(int weaponId) const;
    void updateAttackSpeed();

    // ammoLabel := "x <hero's bullets>".
    void updateBulletsCnt();
    // Detects a won or lost stage; only while Fighting.
    void checkResult();
    // Finds the hero and weapon that the current stage unlocks.
    void checkUnlockItem();
    // 4 s after a win, 2 s after running out: offers the bullet supply or ends the battle.
    void gameOver(float dt = 0.f);
    void showBulletSupply();
    // Resumes a lost stage with 2 more bullets.
    void bulletSupplied();
    // Slides both panels away; then clearBattle and showCollection.
    void hideBattleUI();
    // Removes the stage's bodies and obstacles; posts message 12.
    void clearBattle();
    void showCollection();
    void showLevelUpLayer();
    // Starts the next stage: refills the shooters and builds it.
    void newStage();
    void birdClicked(engine::Ref* sender);
    // Removes the bird and its button.
    void getBirdDiamondSuc();
    void settingsBtnDown(engine::Ref* sender);
    void showAdsFailed(engine::Ref* argument = nullptr);
    void showNotEnoughGold(engine::Ref* argument = nullptr);
    void showNotEnoughDiamond(engine::Ref* argument = nullptr);
    void showVipNotOpen(engine::Ref* argument = nullptr);
    // The dog's completion callback: back to "stay" after anything else.
    void aDogOver(SpineModel* model, const std::string& animationName);

    // Play.
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;
    // One volley of the hero (when it has bullets); wakes the followers.
    void fire(float dt = 0.f);
    // One bullet of the shooter, turned towards the enemy plus the offset (degrees), and its trail.
    void makeBullet(Attacker* shooter, float angleOffset);
    // The frame step: shooters, obstacles, ring, bird button, bullets, coins, stage end.
    void update(float dt) override;
    // Draws a critical hit (the dog cheers).
    bool isCrit();
    // The hit drops of the hero's weapon from the source.
    void updateGoldReward(int tag, engine::Node* source);
    // Spawns count coins at the source, tagged.
    void makeGoldDrops(int count, int tag, engine::Node* source);
    // One victory shower.
    void makeWinGoldDrops(float dt = 0.f);
    // Marks a coin expired (its 2.3 s are over).
    void goldInvalid(engine::Ref* drop);
    // Removes a floating gold label at the end of its fade.
    void removeAddLabel(engine::Ref* label);
    void followersStopFire();

    // Read by the popups, the built-in player and tests.
    engine::Node* getStagePanel() const { return _stagePanel; }
    engine::Node* getAmmoPanel() const { return _ammoPanel; }
    Attacker* getHero() const { return _hero; }
    const engine::RefVector<Attacker>& getFollowers() const { return _followers; }
    engine::LabelBMFont* getAmmoLabel() const { return _ammoLabel; }
    engine::LabelBMFont* getGoldLabel() const { return _goldLabel; }
    double getStageGold() const { return _stageGold; }
    Enemy* getEnemy() const { return _enemy; }
    const engine::Point& getAimPoint() const { return _aimPoint; }
    b2Body* getEnemyBody() const { return _enemyBody; }
    const std::vector<b2Body*>& getRopeBodies() const { return _ropeBodies; }
    const engine::RefVector<Bullet>& getBullets() const { return _bullets; }
    const engine::RefVector<engine::Node>& getStreaks() const { return _streaks; }
    const engine::RefVector<SpineModel>& getGoldDrops() const { return _goldDrops; }
    WyProgressBar* getHpBar() const { return _hpBar; }
    int getBattleState() const { return _battleState; }
    int getUnlockedWeaponId() const { return _unlockedWeaponId; }
    int getUnlockedHeroId() const { return _unlockedHeroId; }
    bool getShowInterstitial() const { return _showInterstitial; }
    const engine::RefVector<ObstacleTeam>& getObstacleTeams() const { return _obstacleTeams; }
    engine::Sprite* getObstacleRing() const { return _obstacleRing; }
    int getDropTotal() const { return _dropTotal; }
    SpineModel* getDog() const { return _dog; }
    int getFloatingLabelCount() const { return static_cast<int>(_floatingGold.size()); }
    // The texts of the floating gold labels, oldest first.
    std::vector<std::string> getFloatingGoldTexts() const;
    float getHitObstacleBuff() const { return _hitObstacleBuff; }
    int getCritPercent() const { return _critPercent; }
    float getObstacleDropBuff() const { return _obstacleDropBuff; }
    SpineModel* getBird() const { return _bird; }
    WyButton* getBirdButton() const { return _birdButton; }
    // The first stage's "Hold to fire" until the first touch, or null.
    engine::Node* getFireHint() const { return _fireHint; }
    // The hero's fire repeats while a touch that began in Fighting is held.
    bool isFireRepeating();

    // Tuning seams for tests and tools; the stage sets all three again.
    void setCritPercent(int percent) { _critPercent = percent; }
    void setObstacleDropBuff(float buff) { _obstacleDropBuff = buff; }
    void setDropTotal(int total) { _dropTotal = total; }
    // Removed coins and bullets are kept and used again (on by default); off, every one is made
    // anew. Tests compare the two.
    void setReuseRemoved(bool reuse) { _reuseRemoved = reuse; }
    // Coins and bullets kept for reuse now.
    std::size_t getSpareCoinCount() const { return _spareCoins.size(); }
    std::size_t getSpareBulletCount() const { return _spareBullets.size(); }

private:
    // Removes bullet i and trail i from the screen and the lists; the trail is kept for reuse.
    void removeBulletAt(std::size_t i);
    // A kept trail of the weapon, reset to the state of a new one and autoreleased; or null.
    engine::Node* takeSpareStreak(int weaponId);
    // Keeps a removed particle trail of the weapon for a later bullet (other nodes are let go).
    void keepSpareStreak(int weaponId, engine::Node* streak);
    // Removes coin i and erases it from the list: kept with its body parked, or its body destroyed.
    void removeGoldDropAt(std::size_t i);
    // A removed bullet kept for a later shot of the same weapon (false: not kept).
    bool keepSpareBullet(Bullet* bullet);
    // A kept bullet of the shooter's weapon set up as a new one would be, autoreleased; or null.
    Bullet* takeSpareBullet(Attacker* shooter);
    // Destroys the bodies of the kept coins, so the world holds only what plays between stages.
    void releaseParkedBodies();
    // Some shooter (hero or follower) has shots of an attack still to fire.
    bool hasShotsToCome() const;
    // Bullets, trails, coins and bodies still around from a previous stage.
    void discardStageLeftovers();
    void stepBullets();
    void stepGoldDrops();
    void pickUpGold(SpineModel* drop);
    void slideIn(engine::Node* panel);

    engine::Node* _stagePanel = nullptr;
    engine::Node* _ammoPanel = nullptr;
    Attacker* _hero = nullptr;
    engine::RefVector<Attacker> _followers;
    engine::LabelBMFont* _ammoLabel = nullptr;
    double _stageGold = 0.0;
    engine::LabelBMFont* _goldLabel = nullptr;
    Enemy* _enemy = nullptr;
    engine::Point _aimPoint;
    b2Body* _enemyBody = nullptr;
    std::vector<b2Body*> _ropeBodies;
    engine::RefVector<Bullet> _bullets;
    engine::RefVector<engine::Node> _streaks;
    // Trails of removed bullets, retained, by the weapon whose trail file made them.
    struct SpareStreak {
        int weaponId;
        engine::Node* streak;
    };
    std::vector<SpareStreak> _spareStreaks;
    engine::RefVector<SpineModel> _goldDrops;
    // Coin i's expiry (retained, run again when the coin is).
    std::vector<engine::Action*> _goldDropExpiries;
    // Removed coins (retained), with their bodies parked until the stage ends (or null), and their
    // expiries.
    struct SpareCoin {
        SpineModel* coin;
        b2Body* body;
        engine::Action* expiry;
    };
    std::vector<SpareCoin> _spareCoins;
    // Removed bullets, retained.
    std::vector<Bullet*> _spareBullets;
    bool _reuseRemoved = true;
    WyProgressBar* _hpBar = nullptr;
    int _battleState = Fighting;
    engine::SpriteBatchNode* _ropeBatch = nullptr;
    int _unlockedWeaponId = 0;
    int _unlockedHeroId = 0;
    bool _showInterstitial = false;
    engine::RefVector<ObstacleTeam> _obstacleTeams;
    engine::Sprite* _obstacleRing = nullptr;
    int _dropTotal = 0;
    SpineModel* _dog = nullptr;
    // The floating gold labels and what each shows: a pickup next to a fresh one adds to it, so a
    // pile-up of coins reads as one sum instead of printing over itself.
    struct FloatingGold {
        engine::LabelBMFont* label = nullptr;
        double amount = 0.0;
        std::uint64_t lastFrame = 0;
    };
    std::vector<FloatingGold> _floatingGold;
    std::uint64_t _frames = 0;
    float _hitObstacleBuff = 0.f;
    int _critPercent = 0;
    float _obstacleDropBuff = 0.f;
    SpineModel* _bird = nullptr;
    WyButton* _birdButton = nullptr;
    engine::Node* _fireHint = nullptr;
    // A touch has begun on the screen since it was built.
    bool _touched = false;
    std::vector<b2Body*> _edgeBodies;
    // The obstacles' rectangles stepBullets works with, kept between frames.
    std::vector<engine::Rect> _obstacleRectStorage;
};
