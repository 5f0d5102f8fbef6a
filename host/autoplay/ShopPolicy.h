#pragma once

#include <optional>
#include <set>
#include <string>

#include "engine/base/Callback.h"
#include "host/autoplay/AutoplayOptions.h"

class GamePersistence;
class GameStatic;

namespace host {

// One thing the shop sells, and where its button is.
struct Upgrade {
    enum Where { WeaponRow, HeroRow, Buff } where = WeaponRow;
    // What the button calls (a LevelUpLayer method); the row's button is found by it and the id.
    engine::SEL_CallFuncN method = nullptr;
    int id = 0; // weapon or hero id; the buff tab for buffs
    double price = 0.0;
    bool diamonds = false; // paid in diamonds rather than gold
    const char* what = "";

    // "power level of 3001 for 36 gold". The price is part of it, so a bought level is a new choice.
    std::string describe() const;
};

// What the player knows besides the save and the tables when it shops.
struct ShopContext {
    bool adsOn = false;     // it takes free levels (an advertisement each)
    bool afterLoss = false; // the stage just played was lost
    ShopStyle style = ShopStyle::Saver;
};

// What the built-in player buys next in the shop, or nothing when nothing is worth it or affordable.
// A pure choice: it reads the save and the tables and changes neither.
//
// Free levels (offered with advertisements on) come first, then what diamonds buy (heroes and their
// levels), then a newer weapon on sale once affordable (the newest affordable one; else a saver saves
// for the nearest one up). While one is on sale a saver spends no other gold, except after a lost
// stage: then it buys no buff, and the gold goes into the weapons carried, for the retry (into the
// weapon saved for only when nothing carried can be levelled). Otherwise the cheapest affordable gold
// upgrade, for a saver a buff only when it leaves the price of a weapon unlocking within three won
// stages. Weapons are levelled only while someone in the battle carries them. Among equal prices
// weapons win over heroes, heroes over buffs.
//
// givenUp holds the descriptions of choices that went nowhere in this shop visit: they are not
// offered, and a weapon given up is not saved for.
std::optional<Upgrade> chooseUpgrade(GamePersistence& save, GameStatic& tables, const ShopContext& context,
                                     const std::set<std::string>& givenUp = {});

} // namespace host
