// The three design tables (heroes, stages, weapons, NUL-separated) read as the game reads them, then
// every getter and price formula over the ids they hold and a few they do not.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include <json/json.h>

#include "FuzzInput.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "data/JsonRead.h"
#include "engine/base/Log.h"

namespace {

// As the game reads a table: a text the reader gives up on leaves it null.
void parseTable(Json::Value& table, const std::string& text) {
    // The tables belong to a shared instance, so the reset keeps the previous input's table from
    // surviving a failed parse.
    table = Json::Value();
    jsonread::parse(text, table, false);
}

// Joins fixed ids, including zero, a negative and the largest int, with the table's own keys. A
// key without leading digits becomes 0 and "12ab" becomes 12; the set drops repeats. A table that
// is not an object yields the fixed ids alone.
std::set<int> idsOf(const Json::Value& table) {
    std::set<int> ids = {0, -1, 1, 150, 1001, 1006, 3001, 2147483647};
    if (!table.isObject()) return ids;
    for (const std::string& key : table.getMemberNames())
        ids.insert(std::atoi(key.c_str()));
    return ids;
}

// Indexes only after checking for an array of two or more entries: [1, ["a", 2]] tests 1 as the
// kind, then "a" and 2 as names.
void touchValue(const Json::Value& v) {
    // What Role does with a hit effect: kind, then the list of names.
    if (!v.isArray() || v.size() < 2) return;
    (void)v[0].isInt();
    const Json::Value& names = v[1];
    if (!names.isArray()) return;
    for (Json::ArrayIndex i = 0; i < names.size(); ++i)
        (void)names[i].isString();
}

} // namespace

// Getter results are discarded, so an input fails only by crashing or tripping a check inside the
// called code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::log::setQuiet(true);
    // The minimum of 3 keeps the indexing below in range: an input with one NUL gives two parts
    // and an empty third. Parts after the third are ignored.
    std::vector<std::string> parts = fuzzing::splitAtNul(data, size, 3);
    GameStatic* tables = GameStatic::getInstance();
    parseTable(tables->heroTable, parts[0]);
    parseTable(tables->stageTable, parts[1]);
    parseTable(tables->weaponTable, parts[2]);

    GamePersistence* save = GamePersistence::getInstance();
    // The loops below write into these shared documents, so each input starts them as empty
    // objects.
    save->baseInfo = Json::Value(Json::objectValue);
    save->herosInfo = Json::Value(Json::objectValue);
    save->weaponsInfo = Json::Value(Json::objectValue);

    for (int stage : idsOf(tables->stageTable)) {
        (void)tables->getStageBgName(stage);
        (void)tables->isBossStage(stage);
        (void)tables->needShowInterstitialAds(stage);
        (void)tables->showBird(stage);
        // The two enemy getters take no stage argument, so the stage is set in the save first.
        save->baseInfo["curStage"] = stage;
        (void)save->getCurEnemyId();
        (void)save->getCurEnemyHp();
    }
    for (int hero : idsOf(tables->heroTable)) {
        (void)tables->getRoleName(hero);
        (void)tables->getRoleUnloclStage(hero);
        // The mask keeps levels within 1 to 8, even for odd ids: 1001 gives 2, and -1 gives 8.
        save->herosInfo[std::to_string(hero)]["heroLevel"] = 1 + (hero & 7);
        // Must precede the buff getters below, which take no hero id.
        save->baseInfo["curHeroId"] = hero;
        (void)save->isRoleMaxLevel(hero);
        (void)save->isRoleLevelUpFree(hero);
        (void)save->getRoleGrowth(hero);
        (void)save->getRoleGrowthStr(hero);
        (void)save->getRoleGoldBuff();
        (void)save->getRoleHitObstacleBuff();
        (void)save->getRoleDoubleHitTimes();
        (void)save->getRoleCritBuff();
        (void)save->getRoleObstacleDropBuff();
        (void)save->getRoleDiscountBuff();
        (void)save->getRolePrice(hero);
        (void)save->getRoleLvUpPrice(hero);
    }
    // Sets iterate in ascending order, so the loops above last set curStage and curHeroId to
    // 2147483647.
    for (int weapon : idsOf(tables->weaponTable)) {
        (void)tables->getWeaponName(weapon);
        (void)tables->getWeaponUnloclStage(weapon);
        (void)tables->getWeaponType(weapon);
        (void)tables->getBulletType(weapon);
        (void)tables->getWeaponBulletRotate(weapon);
        (void)tables->getWeaponOrigiPrice(weapon);
        (void)tables->getWeaponDropValue(weapon);
        touchValue(tables->getHitEffect(weapon));
        save->getNewWeapon(weapon);
        (void)save->getWeaponPower(weapon);
        (void)save->getWeaponBullets(weapon);
        (void)save->getWeaponDropGoldCounts(weapon);
        (void)save->isPowerMaxLevel(weapon);
        (void)save->isBulletMaxLevel(weapon);
        (void)save->isPoweLevelUpFree(weapon);
        (void)save->isBulletLevelUpFree(weapon);
        (void)save->getWeaponPrice(weapon);
        (void)save->getPowerLvUpPrice(weapon);
        (void)save->getBulletLvUpPrice(weapon);
    }
    for (const char* buff : {"speedBuffLevel", "goldBuffLevel"}) {
        (void)save->isBuffMaxLevel(buff);
        (void)save->getBuffRate(buff, 3);
        (void)save->getBuffLvUpPrice(buff);
    }
    (void)save->getExpensiveOwnedWeaponPrice();
    (void)save->getOfflineReward();
    return 0;
}
