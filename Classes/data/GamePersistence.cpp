/*
 * Holds the player's progress in three JSON documents in memory and writes a changed document back
 * whole to the settings store. initLoad must run before the other methods: it fills the documents
 * with new-player values or from the store, clamps what was stored, then runs the daily check.
 * After that the getters read the documents in memory, and the setters edit a member and call
 * save. Level limits and the offline reward depend on GameStatic's tables, so those have to be
 * loaded first.
 */
#include "data/GamePersistence.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "data/GameStatic.h"
#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/SettingsStore.h"
#include "kit/WyUtils.h"

using jsonread::member;

static GamePersistence* _shared = nullptr;

namespace {

// Bounds the stage both when a save is loaded and when updateStatge advances it.
const int kMaxStage = 150;
// The index counts from 0, so the last valid one is 15.
const int kLoginCalendarDays = 16;
const int kMaxBuffLevel = 50;

engine::SettingsStore* store() {
    return engine::SettingsStore::getInstance();
}

// A damaged save may hold the largest int; one more must not overflow.
int plusOne(int value) {
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

// Times are stored as 32-bit signed integers.
Json::Value timeValue(std::int64_t t) {
    return Json::Value(static_cast<int>(t));
}

// Finds a key that the store does not hold yet, made of the original key and the local time to the
// second. With a four-digit year the stamp is 15 characters and fits the buffer.
std::string unreadableKey(const std::string& key) {
    std::tm local = engine::Clock::localTime(engine::Clock::now());
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = key + ".unreadable-" + stamp;
    std::string candidate = base;
    // Two texts set aside for one key within the same second share a stamp; the suffixes -1, -2
    // and so on keep the earlier copy from being overwritten.
    for (int n = 1; store()->hasKey(candidate); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

// The writable entry of id in an ownership document; a damaged entry (not an object) starts afresh
// rather than throwing on the write.
Json::Value& entryFor(Json::Value& doc, int id) {
    // Indexing by a string key works on an object or null value only, so a document of another
    // kind is replaced first.
    if (!doc.isObject()) doc = Json::Value(Json::objectValue);
    // An absent id is created here as null, which the next line turns into an object. The
    // reference points into doc, so it must not be kept after doc is replaced.
    Json::Value& entry = doc[std::to_string(id)];
    if (!entry.isObject()) entry = Json::Value(Json::objectValue);
    return entry;
}

using jsonread::clampMember;

// The table's maximum level of a row; a row without one bounds the level as the tables do.
int tableMaxLevel(const Json::Value& table, int id, const char* field) {
    // A maximum of 0 or less counts as none. Callers clamp from 1 upwards, and a range of 1 to 0
    // would hold no valid level.
    const int max = jsonread::toInt(member(jsonread::byId(table, id), field));
    return max > 0 ? max : kTableMaxLevel;
}

} // namespace

// Creating the instance loads nothing: the three documents stay null until initLoad.
GamePersistence* GamePersistence::getInstance() {
    if (!_shared) {
        _shared = new GamePersistence();
        _shared->init();
    }
    return _shared;
}

bool GamePersistence::init() {
    return true;
}

// Rewrites the complete document on every call. The flush makes the change survive if the game is
// killed right afterwards.
void GamePersistence::save(std::string key, Json::Value& doc) {
    store()->setStringForKey(key, doc.toStyledString());
    store()->flush();
}

// Null means there is nothing to restore, whether the entry was absent, empty, a JSON null or put
// aside. Valid JSON of another kind, such as a plain number or an array, is put aside like broken
// text.
Json::Value GamePersistence::load(std::string key) {
    std::string text = store()->getStringForKey(key, "");
    if (text.empty()) return Json::Value();
    Json::Value doc;
    // Only an object can hold the save's keys; anything else would be overwritten by the next change.
    if (jsonread::parse(text, doc, true) == jsonread::Parsed::Ok && (doc.isObject() || doc.isNull()))
        return doc;
    // The copy has to be stored and flushed before returning: the caller goes on with a fresh
    // document, and its next save under key replaces the old text.
    std::string aside = unreadableKey(key);
    store()->setStringForKey(aside, text);
    store()->flush();
    engine::log::warn("save",
                      "settings entry \"%s\" is not a readable document; kept as \"%s\", starting it afresh",
                      key.c_str(), aside.c_str());
    return Json::Value();
}

namespace {

// The hero and weapon selected here must have entries in the two documents below, or the player
// would start with something not owned. Setting gameTime to now makes the time away count from
// this first start.
Json::Value newPlayerBaseInfo() {
    Json::Value doc(Json::objectValue);
    doc["curStage"] = 1;
    doc["curHeroId"] = 1001;
    doc["curWeaponId"] = 3001;
    doc["gold"] = 0.0;
    doc["diamond"] = 0;
    doc["gameTime"] = timeValue(getCurrentSecTime());
    doc["musicIsOn"] = true;
    doc["soundIsOn"] = true;
    doc["shakeIsOn"] = true;
    return doc;
}

// The entry itself is what makes hero 1001 owned; roleOwned looks for nothing but the key.
Json::Value newPlayerHerosInfo() {
    Json::Value doc(Json::objectValue);
    doc["1001"]["heroLevel"] = 1;
    return doc;
}

// Weapon 3001 needs both levels, since power and bullets are raised separately.
Json::Value newPlayerWeaponsInfo() {
    Json::Value doc(Json::objectValue);
    doc["3001"]["weaponPowerLevel"] = 1;
    doc["3001"]["weaponBulletLevel"] = 1;
    return doc;
}

} // namespace

// Returns the stored document or, when load gives null, the one built by newPlayerDoc. The
// replacement is not saved here, so the store keeps its old state until the next change of that
// document.
Json::Value GamePersistence::loadOrStartAfresh(const char* key, Json::Value (*newPlayerDoc)()) {
    // Looked up before load so that the warning below covers an absent or empty entry and not an
    // unreadable one, which load has reported already.
    bool present = !store()->getStringForKey(key, "").empty();
    Json::Value doc = load(key);
    if (!doc.isNull()) return doc;
    // A lost document would leave stage, hero and weapon 0 and an unplayable game; the player's own
    // values are gone (an unreadable text was kept aside by load), so continue from the new player's.
    if (!present) engine::log::warn("save", "settings entry \"%s\" is missing; starting it afresh", key);
    return newPlayerDoc();
}

void GamePersistence::initLoad() {
    // The default of true sends a store without the flag down the new-player path.
    bool isNewUser = store()->getBoolForKey("is_new_user", true);
    if (isNewUser) {
        baseInfo = newPlayerBaseInfo();
        save("base_info", baseInfo);
        herosInfo = newPlayerHerosInfo();
        save("heros_info", herosInfo);
        weaponsInfo = newPlayerWeaponsInfo();
        save("weapons_info", weaponsInfo);
        // Cleared after the three documents are saved. If the game is killed before this point,
        // the next start still sees a new player and writes them all again.
        store()->setBoolForKey("is_new_user", false);
        store()->flush();
    } else {
        baseInfo = loadOrStartAfresh("base_info", newPlayerBaseInfo);
        herosInfo = loadOrStartAfresh("heros_info", newPlayerHerosInfo);
        weaponsInfo = loadOrStartAfresh("weapons_info", newPlayerWeaponsInfo);
        clampLoadedValues();
    }
    // Comes last in both cases because it reads and writes baseInfo, which must be filled by then.
    checkIsNewDay();
}

// Each level limit comes from the table row whose id is the entry's key. With a bulletMaxLevel of
// 20, a stored bullet level of 35 becomes 20 and a level of 0 becomes 1.
void GamePersistence::clampLoadedValues() {
    // A damaged or edited save may hold any number; the formulas add to and multiply these, so they
    // are brought into their ranges once, here (and saved with the next change of their document).
    clampMember(baseInfo, "curStage", 1, kMaxStage);
    clampMember(baseInfo, "loginRewardIndex", 0, kLoginCalendarDays - 1);
    clampMember(baseInfo, "speedBuffLevel", 0, kMaxBuffLevel);
    clampMember(baseInfo, "goldBuffLevel", 0, kMaxBuffLevel);
    const GameStatic* tables = GameStatic::getInstance();
    if (weaponsInfo.isObject()) {
        // getMemberNames returns a copy of the keys, so changing entries inside the loop does not
        // disturb it.
        for (const std::string& key : weaponsInfo.getMemberNames()) {
            // A key that does not begin with a number gives id 0; without such a row in the table,
            // the general maximum applies.
            const int id = std::atoi(key.c_str());
            clampMember(weaponsInfo[key], "weaponPowerLevel", 1,
                        tableMaxLevel(tables->weaponTable, id, "powerMaxLevel"));
            clampMember(weaponsInfo[key], "weaponBulletLevel", 1,
                        tableMaxLevel(tables->weaponTable, id, "bulletMaxLevel"));
        }
    }
    if (herosInfo.isObject()) {
        for (const std::string& key : herosInfo.getMemberNames()) {
            clampMember(herosInfo[key], "heroLevel", 1,
                        tableMaxLevel(tables->heroTable, std::atoi(key.c_str()), "maxLevel"));
        }
    }
}

// Settings.

bool GamePersistence::getMusicIsOn() {
    return jsonread::toBool(member(baseInfo, "musicIsOn"));
}
bool GamePersistence::getSoundIsOn() {
    return jsonread::toBool(member(baseInfo, "soundIsOn"));
}
bool GamePersistence::getShakeIsOn() {
    return jsonread::toBool(member(baseInfo, "shakeIsOn"));
}

// Stores the switch and nothing more; music already playing is not touched here.
void GamePersistence::setMusicStatus(bool on) {
    baseInfo["musicIsOn"] = on;
    save("base_info", baseInfo);
}
void GamePersistence::setSoundStatus(bool on) {
    baseInfo["soundIsOn"] = on;
    save("base_info", baseInfo);
}
void GamePersistence::setShakeStatus(bool on) {
    baseInfo["shakeIsOn"] = on;
    save("base_info", baseInfo);
}

// No volume is stored: the switch chooses between two fixed levels, so a change made by
// setMusicStatus shows at the next call.
double GamePersistence::getMusicVolume() {
    return getMusicIsOn() ? 0.4 : 0.0;
}
double GamePersistence::getSoundVolume() {
    return getSoundIsOn() ? 1.0 : 0.0;
}

// Stage and selection.

int GamePersistence::getCurStage() {
    return jsonread::toInt(member(baseInfo, "curStage"));
}
int GamePersistence::getCurHeroId() {
    return jsonread::toInt(member(baseInfo, "curHeroId"));
}
int GamePersistence::getCurWeaponId() {
    return jsonread::toInt(member(baseInfo, "curWeaponId"));
}

// Stage 149 becomes 150, and 150 stays 150; the document is saved in both cases.
void GamePersistence::updateStatge() {
    int stage = getCurStage();
    baseInfo["curStage"] = stage < kMaxStage ? stage + 1 : kMaxStage;
    save("base_info", baseInfo);
}

// Stores the id as given, so the caller must make sure that the weapon is owned.
void GamePersistence::changeWeapon(int id) {
    baseInfo["curWeaponId"] = id;
    save("base_info", baseInfo);
}

void GamePersistence::changeRole(int id) {
    baseInfo["curHeroId"] = id;
    save("base_info", baseInfo);
}

// Currencies.

double GamePersistence::getCurGold() {
    return jsonread::toDouble(member(baseInfo, "gold"));
}
// A new player's diamonds are stored as the integer 0 and become a real number with the first
// change.
double GamePersistence::getCurDiamond() {
    return jsonread::toDouble(member(baseInfo, "diamond"));
}

void GamePersistence::addGold(double x) {
    baseInfo["gold"] = getCurGold() + x;
    save("base_info", baseInfo);
}
void GamePersistence::addDiamond(double x) {
    baseInfo["diamond"] = getCurDiamond() + x;
    save("base_info", baseInfo);
}
// There is no floor at zero: with 100 gold, a cost of 150 would store -50, hence the need to ask
// enoughGold first.
void GamePersistence::costGold(double x) {
    baseInfo["gold"] = getCurGold() - x;
    save("base_info", baseInfo);
}
void GamePersistence::costDiamond(double x) {
    baseInfo["diamond"] = getCurDiamond() - x;
    save("base_info", baseInfo);
}

// An exact balance is enough: 100 gold pays a price of 100 and leaves 0.
bool GamePersistence::enoughGold(double x) {
    return x <= getCurGold();
}
bool GamePersistence::enoughDiamond(double x) {
    return x <= getCurDiamond();
}

// Ownership and levels.

bool GamePersistence::weaponOwned(int id) {
    // The presence of the key decides, whatever the entry holds, so a weapon with a damaged entry
    // still counts as owned.
    return weaponsInfo.isObject() && weaponsInfo.isMember(std::to_string(id));
}
bool GamePersistence::roleOwned(int id) {
    return herosInfo.isObject() && herosInfo.isMember(std::to_string(id));
}

// Replaces the whole entry, so calling it for a weapon already owned sets both levels back to 1.
void GamePersistence::getNewWeapon(int id) {
    Json::Value& entry = entryFor(weaponsInfo, id);
    entry = Json::Value(Json::objectValue);
    entry["weaponPowerLevel"] = 1;
    entry["weaponBulletLevel"] = 1;
    save("weapons_info", weaponsInfo);
}

void GamePersistence::getNewRole(int id) {
    Json::Value& entry = entryFor(herosInfo, id);
    entry = Json::Value(Json::objectValue);
    entry["heroLevel"] = 1;
    save("heros_info", herosInfo);
}

// Expects an owned weapon: for an id without an entry, entryFor creates one, and weaponOwned is
// true from then on.
void GamePersistence::levelUpPower(int id) {
    int level = jsonread::toInt(member(jsonread::byId(weaponsInfo, id), "weaponPowerLevel"));
    entryFor(weaponsInfo, id)["weaponPowerLevel"] = plusOne(level);
    save("weapons_info", weaponsInfo);
}

void GamePersistence::levelUpBullet(int id) {
    int level = jsonread::toInt(member(jsonread::byId(weaponsInfo, id), "weaponBulletLevel"));
    entryFor(weaponsInfo, id)["weaponBulletLevel"] = plusOne(level);
    save("weapons_info", weaponsInfo);
}

void GamePersistence::levelUpRole(int id) {
    int level = jsonread::toInt(member(jsonread::byId(herosInfo, id), "heroLevel"));
    entryFor(herosInfo, id)["heroLevel"] = plusOne(level);
    save("heros_info", herosInfo);
}

// Checks ownership first so that a hero not yet bought is treated as level 1 rather than as having
// no level.
int GamePersistence::getRoleLevel(int id) {
    if (!roleOwned(id)) return 1;
    return jsonread::toInt(member(jsonread::byId(herosInfo, id), "heroLevel"));
}

// The name is used directly as a key of baseInfo, next to gold and the stage. Another member's
// name would raise that member instead.
void GamePersistence::lvUpBuff(const char* name) {
    if (!name) return;
    baseInfo[name] = plusOne(getBuffLevel(name));
    save("base_info", baseInfo);
}

int GamePersistence::getBuffLevel(const char* name) {
    return name ? jsonread::toInt(member(baseInfo, name)) : 0;
}

// Daily state.

void GamePersistence::checkIsNewDay() {
    // Both sides are midnights, so a second start on the same day compares equal and changes
    // nothing. With the clock set back, the stored day is the later one and the supply is not
    // re-armed.
    std::int64_t today = getTodayZeroTime();
    if (jsonread::toInt(member(baseInfo, "lastLoginTime")) < today) {
        baseInfo["lastLoginTime"] = timeValue(today);
        baseInfo["bulletSupplied"] = false;
        save("base_info", baseInfo);
    }
}

bool GamePersistence::getBulletSupplied() {
    return jsonread::toBool(member(baseInfo, "bulletSupplied"));
}

void GamePersistence::setBulletSuppied(bool supplied) {
    baseInfo["bulletSupplied"] = supplied;
    save("base_info", baseInfo);
}

// Turns false once updateLoginRewardInfo stores today's midnight, and true again when the next
// day's midnight passes it.
bool GamePersistence::isShowLoginReward() {
    return jsonread::toInt(member(baseInfo, "lastLoginRewardTime")) < getTodayZeroTime();
}

int GamePersistence::getLoginRewardIndex() {
    return jsonread::toInt(member(baseInfo, "loginRewardIndex"));
}

// Index 14 moves to 15, while 15 gives 16, which is past the end and becomes 0.
void GamePersistence::updateLoginRewardInfo() {
    int next = plusOne(getLoginRewardIndex());
    // Also brings a damaged index back into the calendar.
    if (next >= kLoginCalendarDays || next < 0) next = 0;
    // Index and day go into the same save, so the calendar cannot advance without the day being
    // marked as taken.
    baseInfo["loginRewardIndex"] = next;
    baseInfo["lastLoginRewardTime"] = timeValue(getTodayZeroTime());
    save("base_info", baseInfo);
}

// Game time and offline reward.

bool GamePersistence::stampGameTime() {
    // Narrowed to int like the stored value, so both sides of the comparison have the same form.
    // Saving is left to the caller, which lets payOfflineReward put the gold in the same write.
    const int now = static_cast<int>(getCurrentSecTime());
    // Never backwards: a run with the clock set back, then one at the true time, would otherwise
    // count the difference as time away.
    if (now <= jsonread::toInt(member(baseInfo, "gameTime"))) return false;
    baseInfo["gameTime"] = timeValue(now);
    return true;
}

// Within the same second the stamp does not change and the write and flush are skipped.
void GamePersistence::updateGameTime() {
    if (stampGameTime()) save("base_info", baseInfo);
}

void GamePersistence::payOfflineReward(double gold) {
    baseInfo["gold"] = getCurGold() + gold;
    // The result is not needed: the gold has changed, so the document is saved either way.
    stampGameTime();
    save("base_info", baseInfo);
}

// The limit is 3600 seconds. A stored time later than now gives a negative difference and no
// reward.
bool GamePersistence::isShowOffLineReward() {
    std::int64_t now = static_cast<int>(getCurrentSecTime());
    return now - jsonread::toInt(member(baseInfo, "gameTime")) >= 3600;
}

double GamePersistence::getOfflineReward() {
    // The difference of two 32-bit times, taken wide so that a damaged "gameTime" cannot overflow.
    std::int64_t now = static_cast<int>(getCurrentSecTime());
    // Integer division drops the part hour: 9000 seconds away count as 2 hours. With a dearest
    // weapon of price 500, the reward is 2 * 50 = 100.
    std::int64_t hours = (now - jsonread::toInt(member(baseInfo, "gameTime"))) / 3600;
    if (hours > 10) hours = 10;
    // Also covers a stored time later than now, where the hours come out as zero or negative.
    if (hours <= 0) return 0;
    return static_cast<double>(hours) * (getExpensiveOwnedWeaponPrice() / 10);
}

// Goes through the owned ids and looks up each table price. Using that price keeps the hero
// discount from lowering the offline reward.
double GamePersistence::getExpensiveOwnedWeaponPrice() {
    double best = 0;
    if (!weaponsInfo.isObject()) return best;
    for (const std::string& key : weaponsInfo.getMemberNames()) {
        best = std::max(best, GameStatic::getInstance()->getWeaponOrigiPrice(std::atoi(key.c_str())));
    }
    return best;
}
