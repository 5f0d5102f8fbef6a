#include "host/autoplay/ShopPolicy.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "kit/WyUtils.h"
#include "screens/LevelUpLayer.h"

namespace host {

namespace {

// The heroes of the hero table.
constexpr int kFirstHero = 1001;
constexpr int kLastHero = 1006;
// A weapon unlocking within this many won stages has its price kept back from buffs.
constexpr int kReserveStages = 3;

const char* buffKeyOf(int tab) {
    return tab == kLevelUpTabSpeedBuff ? "speedBuffLevel" : "goldBuffLevel";
}

std::vector<std::string> memberNames(const Json::Value& doc) {
    return doc.isObject() ? doc.getMemberNames() : std::vector<std::string>();
}

// The weapons the battle hands out: the one in use to the hero, the other owned ones, newest first,
// one to each follower (every owned hero but the one in play) as far as they go.
std::set<int> carriedWeapons(GamePersistence& save) {
    const int inUse = save.getCurWeaponId();
    std::set<int> carried{inUse};
    std::vector<std::string> spare;
    for (const std::string& key : memberNames(save.weaponsInfo))
        if (std::atoi(key.c_str()) != inUse) spare.push_back(key);
    std::sort(spare.begin(), spare.end(), weaponKeySortFunC);
    std::size_t followers = 0;
    for (const std::string& key : memberNames(save.herosInfo))
        followers += std::atoi(key.c_str()) != save.getCurHeroId();
    for (std::size_t i = 0; i < followers && i < spare.size(); ++i)
        carried.insert(std::atoi(spare[i].c_str()));
    return carried;
}

} // namespace

std::string Upgrade::describe() const {
    return what + std::string(" ") + std::to_string(id) + " for " + RkGetFormatNumber(price) +
           (diamonds ? " diamonds" : " gold");
}

bool shopStyleNamed(const std::string& name, ShopStyle* style) {
    if (name == "saver") {
        *style = ShopStyle::Saver;
    } else if (name == "plain") {
        *style = ShopStyle::Plain;
    } else {
        return false;
    }
    return true;
}

std::optional<Upgrade> chooseUpgrade(GamePersistence& save, GameStatic& tables, const ShopContext& context,
                                     const std::set<std::string>& givenUp) {
    const bool adsOn = context.adsOn;
    const bool saver = context.style == ShopStyle::Saver;
    std::vector<Upgrade> offers;
    auto offer = [&](Upgrade::Where where, engine::SEL_CallFuncN method, int id, double price, bool diamonds,
                     const char* what) {
        Upgrade u{where, method, id, price, diamonds, what};
        if (givenUp.count(u.describe())) return;
        offers.push_back(u);
    };

    // Weapons, from the save: the list's rows follow it. A weapon is worth levelling only while
    // someone carries it; a new one is worth buying only when it is newer than the one in use
    // (buying puts it in use).
    const int inUse = save.getCurWeaponId();
    const std::set<int> carried = carriedWeapons(save);
    int saveFor = 0;
    std::vector<int> weapons;
    for (const std::string& name : memberNames(tables.weaponTable))
        weapons.push_back(std::atoi(name.c_str()));
    std::sort(weapons.begin(), weapons.end());
    // The next weapon to unlock, when only a few stages away: buffs leave its price.
    double reserve = 0.0;
    int nextUnlock = 0;
    for (int id : weapons) {
        if (id <= 0) continue;
        const int unlock = tables.getWeaponUnloclStage(id);
        if (save.getCurStage() <= unlock) {
            if (id > inUse && !save.weaponOwned(id) && (!nextUnlock || unlock < nextUnlock)) {
                nextUnlock = unlock;
                if (unlock + 1 - save.getCurStage() <= kReserveStages) reserve = save.getWeaponPrice(id);
            }
            continue;
        }
        if (!save.weaponOwned(id)) {
            // Of the newer weapons on sale: the newest affordable one, or else the nearest one up, to
            // save for (one gone on sale meanwhile does not put the next step out of reach).
            if (id > inUse && (!saveFor || save.enoughGold(save.getWeaponPrice(id)))) saveFor = id;
            continue;
        }
        if (!carried.count(id)) continue;
        if (!save.isPowerMaxLevel(id)) {
            if (save.isPoweLevelUpFree(id)) {
                if (adsOn)
                    offer(Upgrade::WeaponRow, engine::callfuncN_selector(&LevelUpLayer::lvUpPowerForFree), id,
                          0.0, false, "free power level of");
            } else {
                offer(Upgrade::WeaponRow, engine::callfuncN_selector(&LevelUpLayer::lvUpPower), id,
                      save.getPowerLvUpPrice(id), false, "power level of");
            }
        }
        if (!save.isBulletMaxLevel(id)) {
            if (save.isBulletLevelUpFree(id)) {
                if (adsOn)
                    offer(Upgrade::WeaponRow, engine::callfuncN_selector(&LevelUpLayer::lvUpBulletForFree),
                          id, 0.0, false, "free bullet level of");
            } else {
                offer(Upgrade::WeaponRow, engine::callfuncN_selector(&LevelUpLayer::lvUpBullet), id,
                      save.getBulletLvUpPrice(id), false, "bullet level of");
            }
        }
    }
    const std::size_t weaponOffers = offers.size();
    if (saveFor)
        offer(Upgrade::WeaponRow, engine::callfuncN_selector(&LevelUpLayer::buyWeapon), saveFor,
              save.getWeaponPrice(saveFor), false, "weapon");
    // A weapon given up for this visit (its button never worked) is not saved for.
    const bool newerOffered = offers.size() > weaponOffers;

    // Heroes, paid in diamonds.
    for (int id = kFirstHero; id <= kLastHero; ++id) {
        if (save.getCurStage() <= tables.getRoleUnloclStage(id)) continue;
        if (!save.roleOwned(id)) {
            offer(Upgrade::HeroRow, engine::callfuncN_selector(&LevelUpLayer::buyRole), id,
                  save.getRolePrice(id), true, "hero");
        } else if (save.isRoleMaxLevel(id)) {
            continue;
        } else if (save.isRoleLevelUpFree(id)) {
            if (adsOn)
                offer(Upgrade::HeroRow, engine::callfuncN_selector(&LevelUpLayer::lvUpRoleForFree), id, 0.0,
                      true, "free level of hero");
        } else {
            offer(Upgrade::HeroRow, engine::callfuncN_selector(&LevelUpLayer::lvUpRole), id,
                  save.getRoleLvUpPrice(id), true, "level of hero");
        }
    }
    for (int tab : {kLevelUpTabSpeedBuff, kLevelUpTabGoldBuff}) {
        const char* key = buffKeyOf(tab);
        if (save.isBuffMaxLevel(key)) continue;
        offer(Upgrade::Buff, engine::callfuncN_selector(&LevelUpLayer::lvUpBuff), tab,
              save.getBuffLvUpPrice(key), false, tab == kLevelUpTabSpeedBuff ? "speed buff" : "gold buff");
    }

    // Free first, then diamonds (they buy nothing else), then the newer weapon once affordable;
    // while a saver saves for it no other gold is spent; otherwise the cheapest gold upgrade. Among
    // equals the earlier kind wins.
    const Upgrade* pick = nullptr;
    auto better = [&](const Upgrade& u) { return !pick || u.price < pick->price; };
    for (const Upgrade& u : offers)
        if (u.price == 0.0 && better(u)) pick = &u;
    for (const Upgrade& u : offers)
        if (!pick && u.diamonds && save.enoughDiamond(u.price) && better(u)) pick = &u;
    if (pick) return *pick;
    // After a loss a saver holds no gold back for the weapon it saves for, and buys it only when
    // nothing else it carries can be levelled.
    const bool forRetry = saver && context.afterLoss;
    if (newerOffered && !forRetry) {
        const Upgrade& weapon = offers[weaponOffers];
        if (save.enoughGold(weapon.price)) return weapon;
        if (saver) return std::nullopt;
    }
    // A saver keeps the next weapon's price back from buffs, and buys none for a retry.
    const double spare = !saver ? save.getCurGold() : forRetry ? -1.0 : save.getCurGold() - reserve;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const Upgrade& u = offers[i];
        if (newerOffered && i == weaponOffers) continue;
        if (!u.diamonds && u.price > 0.0 && save.enoughGold(u.price) &&
            (u.where != Upgrade::Buff || u.price <= spare) && better(u))
            pick = &u;
    }
    // With nothing left to level for the retry, the weapon saved for is the way on.
    if (!pick && forRetry && newerOffered && save.enoughGold(offers[weaponOffers].price))
        return offers[weaponOffers];
    if (!pick) return std::nullopt;
    return *pick;
}

} // namespace host
