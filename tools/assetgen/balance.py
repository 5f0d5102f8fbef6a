"""Balance parameters and the simulated player that turns them into the tables.

This module is the only place the game's economy is encoded: weapon tiers, hero
buffs, stage hit points and gold. The simulation models a player who holds the
finger down, collects a share of the coins and buys what they can afford.
"""

import math

STAGES = 150
FIRST_ATTACK_FRACTION = 0.75  # share of shots reaching the enemy (obstacles absorb the rest)
COIN_PICKUP = 0.17            # share of hit coins the pacing hero walks into (measured with the built-in player)
WIN_PICKUP = 0.23             # share of victory-shower coins picked up (likewise)
# Stage hit points / the simulated player's magazine damage. The real player also buys buffs, so
# this sits near 1; at 1.0 a player without advertisements (levels capped at 5) stalls in the 30s.
HP_RATIO = 0.85
BOSS_HP_RATIO = 0.95          # bosses need more of the magazine
FREE_LEVEL_EVERY = 5          # these levels are offered only for an advertisement
FIRST_STAGE_HP = 120.0        # stage 1: 30 shots of 10 win with room to spare
HP_STEP = 1.25                # a stage's hit points are at most this many times the last stage's
BOSS_HP_STEP = 1.5            # likewise for a boss, against the stage before it
FIRST_WEAPON_PRICE = 30.0     # never charged (the first weapon is owned from the start); the
                              # login and offline rewards scale with the best owned weapon's price

# Gold a won stage pays at stage n when the player keeps up.
def stage_gold_target(n):
    return 45.0 * 1.042 ** (n - 1)


# Weapon tiers: (id, name, weaponType, bulletType, bulletRotate, unlock stage,
# hit effect kind (0 frames, 1 particles)).
WEAPONS = [
    (3001, "Pea Popper", 1, 1, 0, 0, 0),
    (3002, "Star Shuriken", 0, 1, 1, 4, 1),
    (3003, "Thunder Tube", 2, 1, 0, 10, 0),
    (3004, "Fan Blaster", 1, 2, 0, 18, 1),
    (3005, "Boomerang", 0, 1, 1, 27, 0),
    (3006, "Burst Cannon", 2, 3, 0, 37, 1),
    (3007, "Bubble Pistol", 1, 1, 0, 48, 0),
    (3008, "Snowball Spread", 0, 2, 1, 60, 1),
    (3009, "Comet Rifle", 2, 1, 0, 73, 0),
    (3010, "Ember Repeater", 1, 3, 0, 88, 1),
    (3011, "Saw Disc", 0, 3, 1, 104, 0),
    (3012, "Nova Cannon", 2, 2, 0, 122, 1),
]

TIER_DAMAGE_BASE = 10.0   # damage of one attack of the first weapon at level 1
TIER_DAMAGE_STEP = 2.6   # each weapon tier hits this much harder per attack
POWER_STEP = 0.08         # each power level adds this share of the level-1 attack
POWER_MAX_LEVEL = 40
BULLET_BASE = 30
BULLET_TIER_STEP = 2
BULLET_GROWTH = 2
BULLET_MAX_LEVEL = 30
POWER_COST_GROWTH = 1.13
BULLET_COST_GROWTH = 1.15
POWER_COST_SHARE = 0.8    # first power level-up / stage gold at unlock
BULLET_COST_SHARE = 1.0
PRICE_STAGES = 5.0        # a new weapon costs about this many stages of gold
SAVE_STAGES = 7.0         # a player saves for a better weapon this many stages away


def shots_per_attack(bullet_type):
    return 5 if bullet_type in (2, 3) else 1


def weapon_rows():
    """Answers the weapon records (as the table stores them), keyed by id."""
    rows = {}
    for tier, (wid, name, wtype, btype, rotate, unlock, effect) in enumerate(WEAPONS):
        spa = shots_per_attack(btype)
        attack = TIER_DAMAGE_BASE * TIER_DAMAGE_STEP ** tier
        # The formula multiplies powerBase by 5 for patterns 2 and 3 and each attack
        # fires five bullets, so the base per bullet is attack / 25 there.
        power_base = attack / (spa * (5 if spa == 5 else 1))
        power_growth = attack * POWER_STEP / spa
        bullets = BULLET_BASE + BULLET_TIER_STEP * tier
        drop_base, drop_growth, drop_max = (2, 1, 6) if spa == 1 else (1, 0, 1)
        gold = stage_gold_target(max(unlock, 1))
        hits = HP_RATIO * bullets * spa * FIRST_ATTACK_FRACTION
        per_coin = COIN_PICKUP + 3 * WIN_PICKUP
        drop_value = gold / (hits * drop_base * per_coin)
        rows[wid] = {
            "id": wid,
            "name": name,
            "lockLevel": unlock,
            "weaponType": wtype,
            "bulletType": btype,
            "bulletRotate": rotate,
            "hitEffect": effect,
            "dropValue": round_sig(drop_value),
            "price": FIRST_WEAPON_PRICE if tier == 0 else round_sig(gold * PRICE_STAGES),
            "powerBase": round_sig(power_base),
            "powerGrowth": round_sig(power_growth),
            "bulletBase": bullets,
            "bulletGrowth": BULLET_GROWTH,
            "dropBase": drop_base,
            "dropGrowth": drop_growth,
            "dropMax": drop_max,
            "powerMaxLevel": POWER_MAX_LEVEL,
            "bulletMaxLevel": BULLET_MAX_LEVEL,
            "powerCostBase": round_sig(gold * POWER_COST_SHARE),
            "powerCostGrowth": POWER_COST_GROWTH,
            "bulletCostBase": round_sig(gold * BULLET_COST_SHARE),
            "bulletCostGrowth": BULLET_COST_GROWTH,
        }
    return rows


def round_sig(x, digits=3):
    """Rounds to a few significant digits so the tables read well."""
    if x == 0:
        return 0.0
    return float("%.*g" % (digits, x))


# Heroes: (id, name, description with @1, unlock stage, base, growth, maxLevel,
# costBase, costGrowth, price in diamonds).
# The description's @1 is (base + (level - 1) x growth) / 100. Captain Pip's gold buff counts no
# "base" ((level - 1) x growth percent), so his base of 100 only makes the text the multiplier the
# buff gives: x1 at level 1, x1.1 at level 2. Twin's interval is a whole number of shots, so his
# steps are whole hundreds, from 11 shots down to 2.
HEROES = [
    (1001, "Captain Pip", "Stage gold x@1", 0, 100, 10, 20, 5, 1.15, 0),
    (1002, "Bolt", "Deals @1x damage to obstacles", 6, 150, 10, 20, 5, 1.15, 10),
    (1003, "Twin", "Every @1 shots fire an extra volley", 15, 1100, -100, 10, 5, 1.15, 20),
    (1004, "Ace", "@1% chance of a double-damage hit", 30, 500, 100, 20, 5, 1.15, 30),
    (1005, "Magpie", "Obstacle coins are worth @1%", 50, 5000, 500, 20, 5, 1.15, 40),
    (1006, "Penny", "Everything costs @1% less", 75, 500, 50, 20, 5, 1.15, 50),
]


def hero_rows():
    rows = {}
    for hid, name, des, unlock, base, growth, maxl, cbase, cgrowth, price in HEROES:
        rows[hid] = {
            "id": hid, "name": name, "des": des, "lockLevel": unlock,
            "base": base, "growth": growth, "maxLevel": maxl,
            "costBase": float(cbase), "costGrowth": cgrowth, "price": float(price),
        }
    return rows


ENEMIES = list(range(2001, 2011))
OBSTACLE_IDS = [1, 2, 3, 4, 5, 6]
BACKGROUNDS = 5


def is_boss(n):
    return n % 10 == 0


def power_of(w, level):
    m = 5 if w["bulletType"] in (2, 3) else 1
    return w["powerBase"] * m + (level - 1) * w["powerGrowth"]


def bullets_of(w, level):
    return w["bulletBase"] + (level - 1) * w["bulletGrowth"]


def drops_of(w, level):
    return min(w["dropMax"], w["dropBase"] + (level - 1) * w["dropGrowth"])


def capacity_of(w, p, b):
    """Damage one magazine deals to the enemy."""
    return bullets_of(w, b) * shots_per_attack(w["bulletType"]) * power_of(w, p) * FIRST_ATTACK_FRACTION


def stage_gold(w, p, hp, won, gold_buff):
    """Gold an attempt pays: picked-up hit coins, plus the victory showers when won."""
    hits = min(hp, capacity_of(w, p, 10**6)) / power_of(w, p)
    hits = min(hits, bullets_of(w, 10**6) * shots_per_attack(w["bulletType"]))
    coins = hits * drops_of(w, p)
    share = COIN_PICKUP + (3 * WIN_PICKUP if won else 0)
    return coins * w["dropValue"] * share * (1 + gold_buff * 0.03)


def simulate(weapons):
    """Plays the 150 stages with a buying player; answers one record per stage.

    Stage hit points follow the player's strength at the start of the stage, so the
    curve and the economy stay in step. The player buys a newer weapon once it hits
    harder than the one in hand (saving for it when it is close), otherwise the
    cheapest level-up, and the gold buff while it is cheap.
    """
    gold = 0.0
    owned = {3001: [1, 1]}
    current = 3001
    gold_buff = 0
    records = []
    prev_hp = 0.0
    for n in range(1, STAGES + 1):
        w = weapons[current]
        p, b = owned[current]
        cap = capacity_of(w, p, b)
        ratio = BOSS_HP_RATIO if is_boss(n) else HP_RATIO
        hp = FIRST_STAGE_HP if n == 1 else max(ratio * cap, prev_hp * 1.01)
        if n > 1:
            # A new weapon lifts the curve over a few stages, not at once: a player who is
            # still saving for it can win on with the old one.
            hp = min(hp, prev_hp * (BOSS_HP_STEP if is_boss(n) else HP_STEP))
        hp = float(round_sig(hp))
        if not is_boss(n):
            prev_hp = hp
        attempts = 0
        earned_total = 0.0
        bought = []
        start_state = (current, p, b)
        while True:
            attempts += 1
            w = weapons[current]
            p, b = owned[current]
            won = hp <= capacity_of(w, p, b)
            earned = stage_gold(w, p, hp, won, gold_buff)
            earned_total += earned
            gold += earned
            while True:
                w = weapons[current]
                p, b = owned[current]
                cap = capacity_of(w, p, b)
                newer = [wid for wid in sorted(weapons) if wid not in owned
                         and weapons[wid]["lockLevel"] < n + (1 if won else 0)
                         and capacity_of(weapons[wid], 1, 1) >= cap * 0.95]
                if newer:
                    wid = newer[-1]
                    price = weapons[wid]["price"]
                    if price <= gold:
                        gold -= price
                        owned[wid] = [1, 1]
                        current = wid
                        bought.append("weapon")
                        continue
                    if price <= gold + SAVE_STAGES * earned:
                        break  # saving for it
                options = []
                # The simulated player watches no advertisements: a free level blocks the way.
                if p < w["powerMaxLevel"] and p % FREE_LEVEL_EVERY != 0:
                    options.append((w["powerCostBase"] * w["powerCostGrowth"] ** (p - 1), "power"))
                if b < w["bulletMaxLevel"] and b % FREE_LEVEL_EVERY != 0:
                    options.append((w["bulletCostBase"] * w["bulletCostGrowth"] ** (b - 1), "bullet"))
                gp = 1.7 ** gold_buff * 100
                if gold_buff < 50 and gp < 0.3 * earned:
                    options.append((gp, "goldBuff"))
                options = [o for o in options if o[0] <= gold]
                if not options:
                    break
                price, kind = min(options)
                gold -= price
                if kind == "power":
                    owned[current] = [p + 1, b]
                elif kind == "bullet":
                    owned[current] = [p, b + 1]
                else:
                    gold_buff += 1
                bought.append(kind)
            if won or attempts >= 12:
                break
        w = weapons[start_state[0]]
        records.append({
            "stage": n, "hp": hp, "capacity": capacity_of(w, start_state[1], start_state[2]),
            "attempts": attempts, "gold": earned_total, "weapon": current,
            "power": owned[current][0], "bullet": owned[current][1], "bought": bought,
            "goldBuff": gold_buff,
            "obstacleHp": float(max(1, int(power_of(w, start_state[1]) * 2))),
        })
    return records
