// The progression and price formulas: pure reads of the tables and the stored levels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "data/JsonRead.h"
#include "engine/base/StringRef.h"
#include "kit/WyUtils.h"

using jsonread::byId;
using jsonread::member;

namespace {

// One cap serves both buff names. It is compared with the stored level, so a buff at level 50
// already counts as full.
const int kMaxBuffLevel = 50;

// The result refers into the live table. An unknown id gives a shared null value, so the readers
// below turn it into 0.
const Json::Value& weaponRow(int id) {
    return byId(GameStatic::getInstance()->weaponTable, id);
}
const Json::Value& heroRow(int id) {
    return byId(GameStatic::getInstance()->heroTable, id);
}
int weaponInt(int id, const char* field) {
    return jsonread::toInt(member(weaponRow(id), field));
}
double weaponDouble(int id, const char* field) {
    return jsonread::toDouble(member(weaponRow(id), field));
}
int heroInt(int id, const char* field) {
    return jsonread::toInt(member(heroRow(id), field));
}
double heroDouble(int id, const char* field) {
    return jsonread::toDouble(member(heroRow(id), field));
}

// 32-bit integer arithmetic as the tables intend, without undefined overflow on odd data.
int wrap32(std::int64_t v) {
    // Going through uint32_t keeps the low 32 bits, so 2147483648 comes out as -2147483648 and
    // small values pass unchanged.
    return static_cast<int>(static_cast<std::uint32_t>(v));
}

} // namespace

// Levels are widened before any arithmetic: a damaged save may hold the extremes of int.
int GamePersistence::weaponLevel(int id, const char* field) {
    // The formulas work with level - 1, so an unowned weapon gives its base values. An owned
    // weapon whose field is missing reads as level 0, which makes that factor -1.
    if (!weaponOwned(id)) return 1;
    return jsonread::toInt(member(byId(weaponsInfo, id), field));
}

// Computes base + (level - 1) * growth as a whole number; the callers choose the scale, dividing
// by 100 or 10000. With base 100 and growth 25, level 3 gives 150. The level is 64 bits wide so
// that neither the subtraction nor the product can overflow before wrap32.
int GamePersistence::roleBuffNumerator(int id) {
    std::int64_t level = getRoleLevel(id);
    return wrap32(heroInt(id, "base") + (level - 1) * heroInt(id, "growth"));
}

// Gives the share of the price still to pay: a numerator of 1500 for hero 1006 is a discount of
// 0.15, so prices are multiplied by about 0.85. Without that hero the factor is 1.
double GamePersistence::discountFactor() {
    float factor = 1.0f - getRoleDiscountBuff();
    // A discount of 100 % or more must not turn prices into payouts.
    return static_cast<double>(std::max(factor, 0.0f));
}

// Weapon values.

double GamePersistence::getWeaponPower(int id) {
    // Bullet types 2 and 3 multiply the base by five but leave the growth per level alone. With
    // base 10, growth 2 and level 4, type 2 gives 10 * 5 + 3 * 2 = 56, while type 1 gives 16.
    int bulletType = GameStatic::getInstance()->getBulletType(id);
    double m = (bulletType == 2 || bulletType == 3) ? 5.0 : 1.0;
    double levels = static_cast<double>(weaponLevel(id, "weaponPowerLevel")) - 1;
    return std::fma(weaponDouble(id, "powerBase"), m, levels * weaponDouble(id, "powerGrowth"));
}

int GamePersistence::getWeaponBullets(int id) {
    std::int64_t levels = static_cast<std::int64_t>(weaponLevel(id, "weaponBulletLevel")) - 1;
    return wrap32(weaponInt(id, "bulletBase") + levels * weaponInt(id, "bulletGrowth"));
}

// Drops grow with the power level, not the bullet level, and stop at dropMax: base 3, growth 2 and
// level 5 give 11, which a dropMax of 8 cuts to 8. A missing dropMax reads as 0, so the result is
// then never above 0.
int GamePersistence::getWeaponDropGoldCounts(int id) {
    std::int64_t levels = static_cast<std::int64_t>(weaponLevel(id, "weaponPowerLevel")) - 1;
    int counts = wrap32(weaponInt(id, "dropBase") + levels * weaponInt(id, "dropGrowth"));
    return std::min(weaponInt(id, "dropMax"), counts);
}

// Testing with >= also treats a stored level beyond the table's maximum as full. An unknown weapon
// that is not owned has level 1 against a maximum of 0, so it reads as full too.
bool GamePersistence::isPowerMaxLevel(int id) {
    return weaponLevel(id, "weaponPowerLevel") >= weaponInt(id, "powerMaxLevel");
}

bool GamePersistence::isBulletMaxLevel(int id) {
    return weaponLevel(id, "weaponBulletLevel") >= weaponInt(id, "bulletMaxLevel");
}

// The test is on the level held now, so the free step is the one from 5 to 6, from 10 to 11 and so
// on. An unowned weapon counts as level 1 and is not free.
bool GamePersistence::isPoweLevelUpFree(int id) {
    return weaponLevel(id, "weaponPowerLevel") % 5 == 0;
}
bool GamePersistence::isBulletLevelUpFree(int id) {
    return weaponLevel(id, "weaponBulletLevel") % 5 == 0;
}

// Hero values.

bool GamePersistence::isRoleMaxLevel(int id) {
    return getRoleLevel(id) >= heroInt(id, "maxLevel");
}
bool GamePersistence::isRoleLevelUpFree(int id) {
    return getRoleLevel(id) % 5 == 0;
}

double GamePersistence::getRoleGrowth(int id) {
    return static_cast<double>(static_cast<float>(roleBuffNumerator(id)) / 100.0f);
}

// Picks the shortest exact form from the whole-number value: 300 divides by 100 and prints as "3",
// 150 divides by 10 and gets one decimal, 125 gets two. buf ends with this call, so the text is
// handed over in a StringRef.
const char* GamePersistence::getRoleGrowthStr(int id) {
    int v = roleBuffNumerator(id);
    if (v % 100 == 0) return RkStringFromInteger(v / 100);
    double growth = static_cast<double>(static_cast<float>(v) / 100.0f);
    char buf[64];
    std::snprintf(buf, sizeof buf, v % 10 == 0 ? "%.1f" : "%.2f", growth);
    return engine::StringRef::create(buf)->getCString();
}

// Leaves the hero's base out, unlike the other buffs, and needs no ownership test: an unowned hero
// has level 1, which gives 0. Growth 5 at level 4 gives 15.
int GamePersistence::getRoleGoldBuff() {
    std::int64_t level = getRoleLevel(1001);
    return wrap32((level - 1) * heroInt(1001, "growth"));
}

// The value is in hundredths, and 1.0 is what an unowned hero gives.
float GamePersistence::getRoleHitObstacleBuff() {
    if (!roleOwned(1002)) return 1.0f;
    return static_cast<float>(roleBuffNumerator(1002)) / 100.0f;
}

// An unowned hero gives -1, which keeps it apart from an owned one whose value is 0. The integer
// division drops the remainder, so 250 gives 2.
int GamePersistence::getRoleDoubleHitTimes() {
    if (!roleOwned(1003)) return -1;
    return roleBuffNumerator(1003) / 100;
}

int GamePersistence::getRoleCritBuff() {
    if (!roleOwned(1004)) return 0;
    return roleBuffNumerator(1004) / 100;
}

// This value and the discount below are in ten-thousandths: 250 reads as 0.025.
float GamePersistence::getRoleObstacleDropBuff() {
    if (!roleOwned(1005)) return 0.0f;
    return static_cast<float>(roleBuffNumerator(1005)) / 10000.0f;
}

float GamePersistence::getRoleDiscountBuff() {
    if (!roleOwned(1006)) return 0.0f;
    return static_cast<float>(roleBuffNumerator(1006)) / 10000.0f;
}

// Buffs.

bool GamePersistence::isBuffMaxLevel(const char* name) {
    return getBuffLevel(name) >= kMaxBuffLevel;
}

int GamePersistence::getBuffRate(const char* name, int rate) {
    return wrap32(static_cast<std::int64_t>(getBuffLevel(name)) * rate);
}

// Prices.

double GamePersistence::getWeaponPrice(int id) {
    return weaponDouble(id, "price") * discountFactor();
}

// The cost grows geometrically from level 1, where the exponent is 0 and the base cost applies.
// With base 100 and growth 1.5, level 3 costs 100 * 1.5 * 1.5 = 225 before the discount.
double GamePersistence::getPowerLvUpPrice(int id) {
    double levels = static_cast<double>(weaponLevel(id, "weaponPowerLevel")) - 1;
    return weaponDouble(id, "powerCostBase") * std::pow(weaponDouble(id, "powerCostGrowth"), levels) *
           discountFactor();
}

double GamePersistence::getBulletLvUpPrice(int id) {
    double levels = static_cast<double>(weaponLevel(id, "weaponBulletLevel")) - 1;
    return weaponDouble(id, "bulletCostBase") * std::pow(weaponDouble(id, "bulletCostGrowth"), levels) *
           discountFactor();
}

// Buff levels start at 0, so the level itself is the exponent, with no - 1: the first purchase
// costs 100 and the one at level 2 costs 289, both before the discount.
double GamePersistence::getBuffLvUpPrice(const char* name) {
    return std::pow(1.7, static_cast<double>(getBuffLevel(name))) * 100 * discountFactor();
}

double GamePersistence::getRolePrice(int id) {
    return heroDouble(id, "price") * discountFactor();
}

double GamePersistence::getRoleLvUpPrice(int id) {
    double levels = static_cast<double>(getRoleLevel(id)) - 1;
    return heroDouble(id, "costBase") * std::pow(heroDouble(id, "costGrowth"), levels) * discountFactor();
}

// The current stage's enemy.

int GamePersistence::getCurEnemyId() {
    // A stage without a row in the table gives enemy id 0, and 0 hit points in the method below.
    return jsonread::toInt(member(byId(GameStatic::getInstance()->stageTable, getCurStage()), "monsterId"));
}

double GamePersistence::getCurEnemyHp() {
    return jsonread::toDouble(
        member(byId(GameStatic::getInstance()->stageTable, getCurStage()), "monsterHp"));
}
