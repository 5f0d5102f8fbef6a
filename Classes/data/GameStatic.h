#pragma once

#include <string>

#include <json/json.h>

// The bounds within which the tables' integers that take part in arithmetic are read (a value
// outside reads as the nearest bound), so that nothing computed from them runs past the ends of an
// int: lock levels 0 to 151 (one past the last stage: never reached), maximum levels 0 to 1000,
// bullet and coin counts 0 to 1000000 and 0 to 100 a hit, hero buff values -1000000 to 1000000,
// obstacle speeds -1000 to 1000 points a frame.
constexpr int kTableNeverStage = 151;
constexpr int kTableMaxLevel = 1000;
constexpr int kTableMaxBullets = 1000000;
constexpr int kTableMaxCoinsPerHit = 100;
constexpr int kTableMaxBuffValue = 1000000;
constexpr int kTableMaxObstacleSpeed = 1000;

// The design tables read once at start: stages, heroes, weapons, plus the skeletons to preload.
// Lookups are lenient: a missing id, field or a value of another type reads as 0, 0.0, false or null text.
class GameStatic {
public:
    // The process-wide tables, created on first use, never destroyed.
    static GameStatic* getInstance();
    static GameStatic* shared() { return getInstance(); }
    virtual bool init();
    virtual ~GameStatic() = default;

    // Reads "json/hero.json", "json/stage.json", "json/weapon.json" (their integers brought within
    // the bounds above) and fills spineCacheNames. Answers false when a table cannot be read at all;
    // getLoadError() then names it.
    bool loadConfigs();
    // Reads one asset file into target; a missing or unparsable file leaves target null (or partial),
    // reported once. Answers false, silently, when the reader gives up on the file (nested too deeply).
    bool parseStaticJson(Json::Value& target, const char* file);
    // One line naming the first table that could not be read; empty when all could.
    const std::string& getLoadError() const { return _loadError; }

    const char* getStageBgName(int stage);
    bool isBossStage(int stage);
    bool needShowInterstitialAds(int stage);
    bool showBird(int stage);
    const char* getRoleName(int hero);
    int getRoleUnloclStage(int hero);
    const char* getWeaponName(int weapon);
    int getWeaponUnloclStage(int weapon);
    int getWeaponType(int weapon);
    int getBulletType(int weapon);
    bool getWeaponBulletRotate(int weapon);
    double getWeaponOrigiPrice(int weapon);
    double getWeaponDropValue(int weapon);
    // The weapon's "hitEffect" value itself (null when absent); valid while the table is unchanged.
    const Json::Value& getHitEffect(int weapon);

    // Texts returned above point into these tables.
    Json::Value stageTable;
    Json::Value heroTable;
    Json::Value weaponTable;
    Json::Value spineCacheNames;

private:
    GameStatic() = default;
    void clampLoadedTables();
    std::string _loadError;
};

// Debug aid: prints name, " == " and the styled value to standard output.
void WyPrintJson(std::string name, const Json::Value& value);
