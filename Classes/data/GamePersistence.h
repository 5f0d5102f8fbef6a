#pragma once

#include <string>

#include <json/json.h>

// The player's progress: three JSON documents kept in the engine's settings store under
// "base_info", "heros_info" and "weapons_info" (styled JSON text), plus the flag "is_new_user".
// Every change saves its document and flushes the store before it returns. Also the progression
// and price formulas built on the tables and the stored levels (pure reads).
// Main loop thread only.
class GamePersistence {
public:
    // The process-wide save, created on first use, never destroyed.
    static GamePersistence* getInstance();
    static GamePersistence* shared() { return getInstance(); }
    virtual bool init();
    virtual ~GamePersistence() = default;

    // Storage.
    // Writes doc's styled text under key and flushes the store.
    void save(std::string key, Json::Value& doc);
    // The document stored under key; null when absent, empty or not JSON (unreadable text is kept
    // aside under "<key>.unreadable-<time>" and reported once on the log).
    Json::Value load(std::string key);
    // Loads or creates the save, then runs the daily check. Call once, after the store is open and
    // the tables are loaded. A returning player's document that is missing or unreadable starts from
    // the new player's values (saved with the next change), reported once on the log. Stored values out
    // of their ranges are brought back in: stage 1 to 150, login index 0 to 15, buff levels 0 to 50,
    // weapon and hero levels 1 to the table's maximum (1000 for a row without one).
    void initLoad();

    // Settings.
    bool getMusicIsOn();
    bool getSoundIsOn();
    bool getShakeIsOn();
    void setMusicStatus(bool on);
    void setSoundStatus(bool on);
    void setShakeStatus(bool on);
    // 0.4 when music is on, else 0.
    double getMusicVolume();
    // 1.0 when sound is on, else 0.
    double getSoundVolume();

    // Stage and selection.
    int getCurStage();
    int getCurHeroId();
    int getCurWeaponId();
    // Next stage, at most 150.
    void updateStatge();
    void changeWeapon(int id);
    void changeRole(int id);

    // Currencies (no balance checks; callers ask enoughGold / enoughDiamond first).
    double getCurGold();
    double getCurDiamond();
    void addGold(double x);
    void addDiamond(double x);
    void costGold(double x);
    void costDiamond(double x);
    bool enoughGold(double x);
    bool enoughDiamond(double x);

    // Ownership and levels (no ownership or maximum checks).
    bool weaponOwned(int id);
    bool roleOwned(int id);
    void getNewWeapon(int id);
    void getNewRole(int id);
    void levelUpPower(int id);
    void levelUpBullet(int id);
    void levelUpRole(int id);
    // "heroLevel" when owned, else 1.
    int getRoleLevel(int id);
    // Adds one level to the buff name ("speedBuffLevel" or "goldBuffLevel").
    void lvUpBuff(const char* name);
    // The buff's stored level (0 when never bought).
    int getBuffLevel(const char* name);

    // Daily state.
    // On the first start of a local day: "lastLoginTime" := today's midnight, bullet supply re-armed.
    void checkIsNewDay();
    bool getBulletSupplied();
    void setBulletSuppied(bool supplied);
    bool isShowLoginReward();
    int getLoginRewardIndex();
    // Advances the 16-day calendar (15 wraps to 0) and marks today's reward taken.
    void updateLoginRewardInfo();

    // Game time and offline reward.
    // "gameTime" := now, unless the stored game time is later (it never moves backwards).
    void updateGameTime();
    // Pays the offline reward: gold added and the game time stamped in one save, so that the
    // reward is neither paid again nor lost if the game is killed right after.
    void payOfflineReward(double gold);
    // At least an hour since the last game-time tick.
    bool isShowOffLineReward();
    // Whole hours away (at most 10) times a tenth of the dearest owned weapon's price; 0 when none.
    double getOfflineReward();
    // The highest undiscounted price among owned weapons; 0 when none.
    double getExpensiveOwnedWeaponPrice();

    // Weapon values.
    double getWeaponPower(int id);
    int getWeaponBullets(int id);
    int getWeaponDropGoldCounts(int id);
    bool isPowerMaxLevel(int id);
    bool isBulletMaxLevel(int id);
    bool isPoweLevelUpFree(int id);
    bool isBulletLevelUpFree(int id);

    // Hero values.
    bool isRoleMaxLevel(int id);
    bool isRoleLevelUpFree(int id);
    double getRoleGrowth(int id);
    // The growth as text ("3", "1.5", "1.25"); valid until the end of the frame.
    const char* getRoleGrowthStr(int id);
    int getRoleGoldBuff();
    float getRoleHitObstacleBuff();
    int getRoleDoubleHitTimes();
    int getRoleCritBuff();
    float getRoleObstacleDropBuff();
    float getRoleDiscountBuff();

    // Buffs.
    bool isBuffMaxLevel(const char* name);
    // Level times rate (percent).
    int getBuffRate(const char* name, int rate);

    // Prices, discounted by the hero 1006 buff; gold for weapons and buffs, diamonds for heroes.
    double getWeaponPrice(int id);
    double getPowerLvUpPrice(int id);
    double getBulletLvUpPrice(int id);
    double getBuffLvUpPrice(const char* name);
    double getRolePrice(int id);
    double getRoleLvUpPrice(int id);

    // The current stage's enemy.
    int getCurEnemyId();
    double getCurEnemyHp();

    Json::Value baseInfo;
    Json::Value herosInfo;
    Json::Value weaponsInfo;

private:
    GamePersistence() = default;
    // Sets "gameTime" to now unless it is later already; answers whether it changed (not saved).
    bool stampGameTime();
    void clampLoadedValues();
    Json::Value loadOrStartAfresh(const char* key, Json::Value (*newPlayerDoc)());
    int weaponLevel(int id, const char* field);
    int roleBuffNumerator(int id);
    double discountFactor();
};
