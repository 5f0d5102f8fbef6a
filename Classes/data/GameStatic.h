#pragma once

#include <string>

#include <json/json.h>

// The design tables read once at start: stages, heroes, weapons, plus the skeletons to preload.
// Lookups are lenient: a missing id, field or a value of another type reads as 0, 0.0, false or null text.
class GameStatic {
public:
    // The process-wide tables, created on first use, never destroyed.
    static GameStatic* getInstance();
    static GameStatic* shared() { return getInstance(); }
    virtual bool init();
    virtual ~GameStatic() = default;

    // Reads "json/hero.json", "json/stage.json", "json/weapon.json" and fills spineCacheNames.
    // Answers false when a table cannot be read at all; getLoadError() then names it.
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
    std::string _loadError;
};

// Debug aid: prints name, " == " and the styled value to standard output.
void WyPrintJson(std::string name, const Json::Value& value);
