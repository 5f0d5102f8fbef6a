/*
 * Reads the hero, stage and weapon tables from JSON files and answers lookups by id. loadConfigs
 * has to run before the getters: it parses the three files, fills the list of spine names and
 * clamps numeric fields once. The getters then fetch a row by id and convert one field, relying on
 * that clamping. A file that is not found gives an empty table and still counts as success, while
 * an unreadable one makes loadConfigs return false and leaves the reason in _loadError.
 */
#include "data/GameStatic.h"

#include <cstdio>

#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

using jsonread::byId;
using jsonread::member;

static GameStatic* _shared = nullptr;

// Creating the instance reads no file; the tables get their content from loadConfigs.
GameStatic* GameStatic::getInstance() {
    if (!_shared) {
        _shared = new GameStatic();
        _shared->init();
    }
    return _shared;
}

bool GameStatic::init() {
    return true;
}

bool GameStatic::loadConfigs() {
    // A repeated load must not report the error of an earlier one.
    _loadError.clear();
    bool ok = parseStaticJson(heroTable, "json/hero.json");
    // The parse call stands to the left of && so that it runs even when an earlier table failed.
    // The other way round, a first failure would leave the remaining tables unread.
    ok = parseStaticJson(stageTable, "json/stage.json") && ok;
    ok = parseStaticJson(weaponTable, "json/weapon.json") && ok;
    static const char* const kSpineNames[] = {
        "goldDrop", "ui_meiri_guang", "zhuanpan", "2001",          "2002", "2003",
        "2004",     "2005",           "2006",     "2007",          "2008", "2009",
        "2010",     "nainai",         "Winner",   "win_boss_stay", "yeye", "niao"};
    // Starts from a new array, so loading again does not append the names a second time.
    spineCacheNames = Json::Value(Json::arrayValue);
    for (const char* name : kSpineNames)
        spineCacheNames.append(name);
    // Runs after a failed parse too; the failed table is null by then and is skipped by the
    // isObject tests.
    clampLoadedTables();
    return ok;
}

void GameStatic::clampLoadedTables() {
    // The formulas and screens add to and multiply these; like the save's values, they are brought
    // into their ranges once, as they are read.
    using jsonread::clampMember;
    if (weaponTable.isObject()) {
        for (const std::string& key : weaponTable.getMemberNames()) {
            Json::Value& row = weaponTable[key];
            clampMember(row, "lockLevel", 0, kTableNeverStage);
            // The lower bound stays 0 because the save's clamping takes a maximum of 0 as the row
            // having no limit of its own.
            for (const char* field : {"powerMaxLevel", "bulletMaxLevel"})
                clampMember(row, field, 0, kTableMaxLevel);
            for (const char* field : {"bulletBase", "bulletGrowth"})
                clampMember(row, field, 0, kTableMaxBullets);
            for (const char* field : {"dropBase", "dropGrowth", "dropMax"})
                clampMember(row, field, 0, kTableMaxCoinsPerHit);
        }
    }
    if (heroTable.isObject()) {
        for (const std::string& key : heroTable.getMemberNames()) {
            Json::Value& row = heroTable[key];
            clampMember(row, "lockLevel", 0, kTableNeverStage);
            clampMember(row, "maxLevel", 0, kTableMaxLevel);
            // The range reaches below zero, so a negative base or growth keeps its sign.
            for (const char* field : {"base", "growth"})
                clampMember(row, field, -kTableMaxBuffValue, kTableMaxBuffValue);
        }
    }
    if (stageTable.isObject()) {
        for (const std::string& key : stageTable.getMemberNames()) {
            Json::Value& row = stageTable[key];
            // The array is tested through member before the row is indexed, because indexing a
            // missing key on a writable value would add it to the row.
            if (!row.isObject() || !jsonread::member(row, "obstacleSpeeds").isArray()) continue;
            Json::Value& speeds = row["obstacleSpeeds"];
            // Elements are changed in place, and speeds of either sign are bounded by the same
            // amount.
            for (Json::ArrayIndex i = 0; i < speeds.size(); ++i)
                jsonread::clampValue(speeds[i], -kTableMaxObstacleSpeed, kTableMaxObstacleSpeed);
        }
    }
}

// Replaces target in every outcome. Text that is invalid but partly read keeps what was read and
// returns true; false is kept for text that cannot be read at all.
bool GameStatic::parseStaticJson(Json::Value& target, const char* file) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A std::string must not be built from a null pointer, so null becomes an empty name.
    std::string name = file ? file : "";
    // Reading by name resolves through the same search paths (a relative search path included).
    const bool found = !files->fullPathForFilename(name).empty();
    std::string text = found ? files->getStringFromFile(name) : std::string();
    Json::Value parsed;
    std::string why;
    // Still read leniently, but a broken table is said once, naming the file.
    if (!found) {
        engine::log::warn("tables", "%s: not found; the table is empty", name.c_str());
    } else {
        switch (jsonread::parse(text, parsed, false, &why)) {
        case jsonread::Parsed::Ok:
            break;
        case jsonread::Parsed::Invalid:
            engine::log::warn("tables", "%s: not valid JSON, read as far as it goes: %s", name.c_str(),
                              why.c_str());
            break;
        case jsonread::Parsed::Unreadable:
            // Nothing of it can be trusted; the caller stops the run with this line.
            if (_loadError.empty()) _loadError = "the table " + name + " cannot be read: " + why;
            // Empties the table so that rows from an earlier load do not outlive the failure.
            target = Json::Value();
            return false;
        }
    }
    // For a file that was not found, parsed is still null, which empties the table as the warning
    // says.
    target = parsed;
    return true;
}

namespace {
// Accepts 1 and 1.0. The type is tested first because asDouble throws on a string; a missing field
// or the text "1" therefore counts as no.
bool equalsOne(const Json::Value& v) {
    return v.isNumeric() && v.asDouble() == 1.0;
}
} // namespace

const char* GameStatic::getStageBgName(int stage) {
    return jsonread::toCString(member(byId(stageTable, stage), "mapBgName"));
}
// The flag must be the number 1 in the stage's row, so a stage without a row is not a boss stage.
bool GameStatic::isBossStage(int stage) {
    return equalsOne(member(byId(stageTable, stage), "isBoss"));
}
bool GameStatic::needShowInterstitialAds(int stage) {
    return equalsOne(member(byId(stageTable, stage), "needInterstitial"));
}
bool GameStatic::showBird(int stage) {
    return equalsOne(member(byId(stageTable, stage), "showBird"));
}
const char* GameStatic::getRoleName(int hero) {
    return jsonread::toCString(member(byId(heroTable, hero), "name"));
}
int GameStatic::getRoleUnloclStage(int hero) {
    return jsonread::toInt(member(byId(heroTable, hero), "lockLevel"));
}
const char* GameStatic::getWeaponName(int weapon) {
    return jsonread::toCString(member(byId(weaponTable, weapon), "name"));
}
int GameStatic::getWeaponUnloclStage(int weapon) {
    return jsonread::toInt(member(byId(weaponTable, weapon), "lockLevel"));
}
int GameStatic::getWeaponType(int weapon) {
    return jsonread::toInt(member(byId(weaponTable, weapon), "weaponType"));
}
int GameStatic::getBulletType(int weapon) {
    return jsonread::toInt(member(byId(weaponTable, weapon), "bulletType"));
}
bool GameStatic::getWeaponBulletRotate(int weapon) {
    return jsonread::toBool(member(byId(weaponTable, weapon), "bulletRotate"));
}
// The table's price before any hero discount; the offline reward is based on it.
double GameStatic::getWeaponOrigiPrice(int weapon) {
    return jsonread::toDouble(member(byId(weaponTable, weapon), "price"));
}
double GameStatic::getWeaponDropValue(int weapon) {
    return jsonread::toDouble(member(byId(weaponTable, weapon), "dropValue"));
}
// Hands out a reference instead of a copy, so it should not be kept across loadConfigs, which
// replaces the tables.
const Json::Value& GameStatic::getHitEffect(int weapon) {
    return member(byId(weaponTable, weapon), "hitEffect");
}

// The JSON text is passed as an argument and not as the format, so a percent sign in it prints as
// it is. The styled text brings its own line end.
void WyPrintJson(std::string name, const Json::Value& value) {
    std::printf("%s == %s", name.c_str(), value.toStyledString().c_str());
}
