"""Balance parameters and the simulated player that turns them into the tables.

This module is the only place the game's economy is encoded: weapon tiers, hero buffs, stage hit
points and gold. The simulation plays as the built-in player does without advertisements: it holds
the finger down, picks up a share of the coins and shops by the built-in player's policy
(host/autoplay). Each stage's hit points are set from that player's strength, so the curve and the
economy stay in step.

The shape of the curve. The advertisements make a player several times richer (the lucky wheel
alone multiplies a stage's gold by 3.75 on average), so gold must not buy much strength: a player
grows through new weapons, one going on sale three stages before every boss, priced below a stage's
gold so that every player buys it at once, and bringing more at level 1 than the one before at its
best. Levels add little (a bullet, or a few percent of power) and grow dearer by half each; without
advertisements a weapon stops at level 5 of power and of bullets (each fifth level is an
advertisement's), and level 6, the free one, is the last, so the richest player stays within a
bullet or two of the others. A magazine of twenty bullets makes the bullet supply's two count.

Two players size the stages: the saving one and the plain one, which buys whatever it can afford.
Every other stage asks for a share of what the weaker of the two had two stages before; the
simulation misjudges how the obstacles meet the shots, so the measured runs then fit each stage
(stage_fit.json, tools/assetgen/calibrate).
"""

import json
import math
import os

STAGES = 150

# ------------------------------------------------------------------ what the built-in player does
# Measured on the built-in player: the damage and the gold of its stages, against its weapon and
# levels (scripts/balance).

# The share of a magazine's shots that reach the enemy is a - c x, x being the bullets the
# obstacles can take (their count times the bullets each needs) over the magazine's shots: (a, c)
# by obstacle arrangement (1 to 4), for single-bullet weapons and for five-bullet ones.
REACH = {
    1: ((0.99, 1.14), (0.96, 0.90)),
    2: ((0.87, 0.53), (0.94, 0.83)),
    3: ((0.94, 0.44), (0.99, 1.30)),
    4: ((0.95, 0.93), (0.96, 0.90)),
}
# Gold a stage pays, per coin dropped by a hit on the enemy, in coin values: a won stage's victory
# showers pay about three times the hit coins; a lost stage pays only the picked-up hit coins.
WIN_GOLD_PER_COIN = 0.95
LOSS_GOLD_PER_COIN = 0.24
TYPICAL_REACH = 0.9       # the share of shots reaching the enemy on an average stage

# ------------------------------------------------------------------ the curve
NORMAL_SHARE = 0.8       # a stage's hit points / the player's magazine damage
BOSS_SHARE = 0.85         # a boss: of the magazine the saver brings (the fit sets the rest)
EARLY_BOSS_SHARE = 0.85   # the bosses up to stage EARLY_BOSSES
EARLY_BOSSES = 30
LAG = 2                   # stages by which the strength a stage asks for follows the player's
# The plain shopper saves nothing and spends on buffs: where it is the weaker, a stage asks a share of
# its strength; where the saver, which stops levelling while it saves, has fallen this far behind
# it, no more than that much above the saver's (which then spends its savings and wins the retry).
SAVER_OVER = 1.2
BOSS_PLAIN_MARGIN = 0.06  # a boss leaves the plain shopper, with nothing saved, this margin
FIRST_STAGE_HP = 100.0    # stage 1: 20 shots of 10 win with room to spare
OBSTACLE_SHOTS = 1        # hits of the weaker player's weapon an obstacle takes
# The simulation misjudges what the built-in player deals on a given stage by up to a fifth (how the
# obstacles meet the shots); stage_fit.json holds, per stage, the factor that the measured runs found
# (tools/assetgen/calibrate), applied to the simulated hit points after the first five stages.
FIT_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stage_fit.json")


def stage_fit():
    if not os.path.exists(FIT_FILE):
        return {}
    with open(FIT_FILE) as f:
        return {int(k): float(v) for k, v in json.load(f).items()}
FREE_LEVEL_EVERY = 5      # these levels are offered only for an advertisement


# Boss stages: every tenth.
BOSS_STAGES = list(range(10, STAGES + 1, 10))


def is_boss(n):
    return n in BOSS_STAGES


def boss_share(n, pricing=False):
    # Prices are worked out with every boss at the early share, so the later ones ask more without
    # moving the economy the prices follow.
    return EARLY_BOSS_SHARE if pricing or n <= EARLY_BOSSES else BOSS_SHARE


# Gold a won stage pays at stage n when the player keeps up.
def stage_gold_target(n):
    return 40.0 * 1.045 ** (n - 1)


SAVE_VISITS = 3           # a weapon goes on sale this many shop visits before its boss

# Weapon tiers: (id, name, weaponType, bulletType, bulletRotate, unlock stage,
# hit effect kind (0 frames, 1 particles)). A weapon goes on sale when the stage after its unlock
# stage begins.
WEAPONS = [
    (3001, "Pea Popper", 1, 1, 0, 0, 0),
    (3002, "Star Shuriken", 0, 1, 1, 10 * 1 - SAVE_VISITS, 1),
    (3003, "Thunder Tube", 2, 1, 0, 10 * 2 - SAVE_VISITS, 0),
    (3004, "Fan Blaster", 1, 2, 0, 10 * 3 - SAVE_VISITS, 1),
    (3005, "Boomerang", 0, 1, 1, 10 * 4 - SAVE_VISITS, 0),
    (3006, "Burst Cannon", 2, 3, 0, 10 * 5 - SAVE_VISITS, 1),
    (3007, "Bubble Pistol", 1, 1, 0, 10 * 6 - SAVE_VISITS, 0),
    (3008, "Snowball Spread", 0, 2, 1, 10 * 7 - SAVE_VISITS, 1),
    (3009, "Comet Rifle", 2, 1, 0, 10 * 8 - SAVE_VISITS, 0),
    (3010, "Ember Repeater", 1, 3, 0, 10 * 9 - SAVE_VISITS, 1),
    (3011, "Saw Disc", 0, 3, 1, 10 * 10 - SAVE_VISITS, 0),
    (3012, "Nova Cannon", 2, 2, 0, 10 * 11 - SAVE_VISITS, 1),
    (3013, "Frost Blaster", 1, 1, 0, 10 * 12 - SAVE_VISITS, 0),
    (3014, "Rocket Rack", 2, 3, 0, 10 * 13 - SAVE_VISITS, 1),
    (3015, "Spark Stars", 0, 2, 1, 10 * 14 - SAVE_VISITS, 0),
    (3016, "Meteor Maker", 2, 1, 0, 10 * 15 - SAVE_VISITS, 1),
]

TIER_DAMAGE_BASE = 10.0   # damage of one attack of the first weapon at level 1
POWER_STEP = 0.03         # each power level adds this share of the level-1 attack
POWER_MAX_LEVEL = 6       # the free level 6 is the last: gold cannot buy strength beyond it
BULLET_BASE = 20
BULLET_TIER_STEP = 0
BULLET_GROWTH = 1
BULLET_MAX_LEVEL = 6
COINS_PER_HIT = 3         # coins a single bullet's hit drops; a five-bullet attack drops one a bullet
POWER_COST_GROWTH = 1.5
BULLET_COST_GROWTH = 1.5
POWER_COST_SHARE = 0.5    # first power level-up / a stage's gold with the weapon
BULLET_COST_SHARE = 0.5
# A new weapon at its first levels brings this share of what the weapon before it brings at its
# last levels without advertisements (power and bullets at 5): more, so buying it is never a step
# back for anyone, and every player carries the same weapon.
FRESH_SHARE = 1.1
TIER_DAMAGE_STEP = FRESH_SHARE * (1 + 4 * POWER_STEP) * (BULLET_BASE + 4 * BULLET_GROWTH) / BULLET_BASE
FIRST_TIER_COST = 1.0     # the first weapon's levels against the others'
PRICE_STAGES = 0.7        # a new weapon costs this share of a stage's gold before it: bought at once
BUY_DELAY = 7             # stages after its unlock stage at which the player has bought a new weapon


def shots_per_attack(bullet_type):
    return 5 if bullet_type in (2, 3) else 1


def tier_gold(tier):
    """Gold a won stage pays while the player carries the weapon of the tier."""
    unlock = WEAPONS[tier][5]
    return stage_gold_target(unlock + BUY_DELAY if tier else 4)


def weapon_rows(incomes=None):
    """Answers the weapon records (as the table stores them), keyed by id. incomes: the gold a won
    stage pays with each tier's weapon, as the simulated player earned it (see balanced_weapons);
    prices follow it."""
    rows = {}
    for tier, (wid, name, wtype, btype, rotate, unlock, effect) in enumerate(WEAPONS):
        spa = shots_per_attack(btype)
        attack = TIER_DAMAGE_BASE * TIER_DAMAGE_STEP ** tier
        # The formula multiplies powerBase by 5 for patterns 2 and 3 and each attack
        # fires five bullets, so the base per bullet is attack / 25 there.
        power_base = attack / (spa * (5 if spa == 5 else 1))
        power_growth = attack * POWER_STEP / spa
        bullets = BULLET_BASE + BULLET_TIER_STEP * tier
        drops = COINS_PER_HIT if spa == 1 else 1
        # The drop value makes a won stage pay the tier's gold: hits are about the stage's share of
        # the magazine, two levels of bullets up.
        gold = tier_gold(tier)
        hits = NORMAL_SHARE * (bullets + 2 * BULLET_GROWTH) * spa * TYPICAL_REACH
        drop_value = gold / (hits * drops * WIN_GOLD_PER_COIN)
        # (gold of a stage before the weapon's boss, gold of a stage with the weapon, gold held as
        # it goes on sale)
        earned = incomes[tier] if incomes else (tier_gold(max(tier - 1, 0)), tier_gold(tier), 0.0)
        price = FIRST_WEAPON_PRICE if tier == 0 else round_sig(earned[0] * PRICE_STAGES + earned[2])
        cost = earned[1] * (FIRST_TIER_COST if tier == 0 else 1.0)
        rows[wid] = {
            "id": wid,
            "name": name,
            "lockLevel": unlock,
            "weaponType": wtype,
            "bulletType": btype,
            "bulletRotate": rotate,
            "hitEffect": effect,
            "dropValue": round_sig(drop_value),
            "price": price,
            "powerBase": round_sig(power_base),
            "powerGrowth": round_sig(power_growth),
            "bulletBase": bullets,
            "bulletGrowth": BULLET_GROWTH,
            "dropBase": drops,
            "dropGrowth": 0,
            "dropMax": drops,
            "powerMaxLevel": POWER_MAX_LEVEL,
            "bulletMaxLevel": BULLET_MAX_LEVEL,
            "powerCostBase": round_sig(cost * POWER_COST_SHARE),
            "powerCostGrowth": POWER_COST_GROWTH,
            "bulletCostBase": round_sig(cost * BULLET_COST_SHARE),
            "bulletCostGrowth": BULLET_COST_GROWTH,
        }
    return rows


FIRST_WEAPON_PRICE = 30.0     # never charged (the first weapon is owned from the start); the
                              # login and offline rewards scale with the best owned weapon's price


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
    (1002, "Bolt", "Deals @1x damage to obstacles", 5, 150, 10, 20, 5, 1.15, 10),
    (1003, "Twin", "Every @1 shots fire an extra volley", 13, 1100, -100, 10, 5, 1.15, 20),
    (1004, "Ace", "@1% chance of a double-damage hit", 32, 500, 100, 20, 5, 1.15, 30),
    (1005, "Magpie", "Obstacle coins are worth @1%", 52, 5000, 500, 20, 5, 1.15, 40),
    (1006, "Penny", "Everything costs @1% less", 73, 500, 50, 20, 5, 1.15, 50),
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


def obstacle_type(n):
    return (n - 1) % 4 + 1


def obstacle_count(n):
    kind = obstacle_type(n)
    if kind == 1:
        return 2 if n == 1 else 3
    return 6 if kind == 4 else 4


def power_of(w, level):
    m = 5 if w["bulletType"] in (2, 3) else 1
    return w["powerBase"] * m + (level - 1) * w["powerGrowth"]


def shots_of(w, level):
    return bullets_of(w, level) * shots_per_attack(w["bulletType"])


def bullets_of(w, level):
    return w["bulletBase"] + (level - 1) * w["bulletGrowth"]


def drops_of(w, level):
    return min(w["dropMax"], w["dropBase"] + (level - 1) * w["dropGrowth"])


def capacity_of(w, p, b, n, obstacle_hp):
    """Damage one magazine deals to the enemy of stage n: the shots that neither the obstacles take
    nor miss."""
    spa = shots_per_attack(w["bulletType"])
    shots = bullets_of(w, b) * spa
    power = power_of(w, p)
    a, c = REACH[obstacle_type(n)][0 if spa == 1 else 1]
    x = obstacle_count(n) * math.ceil(obstacle_hp / power) / shots
    return max(0.05, a - c * x) * shots * power


def stage_gold(w, p, damage, won, gold_buff):
    """Gold an attempt pays: the hit coins, with the victory showers when won."""
    coins = damage / power_of(w, p) * drops_of(w, p)
    per_coin = WIN_GOLD_PER_COIN if won else LOSS_GOLD_PER_COIN
    return coins * w["dropValue"] * per_coin * (1 + gold_buff * 0.03)


class Player:
    """The built-in player's shopping without advertisements (host/autoplay's purchase policy).
    The saver: a newer weapon on sale is saved for and bought once affordable; otherwise the
    cheapest level of the weapon in use or of a buff (a buff only when it leaves the price of a
    weapon unlocking within three stages). After a lost stage it buys neither the weapon it saves for
    nor buffs: it buys levels of the weapon it carries for the retry. The plain shopper (saver
    False) buys a newer weapon once it can afford it and otherwise the cheapest thing it can."""

    RESERVE_STAGES = 3

    def __init__(self, weapons, saver=True):
        self.saver = saver
        self.weapons = weapons
        self.gold = 0.0
        self.owned = {3001: [1, 1]}
        self.current = 3001
        self.buffs = {"speed": 0, "gold": 0}

    def levels(self):
        return self.owned[self.current]

    def _options(self, stage, lost):
        w = self.weapons[self.current]
        p, b = self.levels()
        saving = None
        reserve = 0.0
        next_unlock = 0
        for wid in sorted(self.weapons):
            unlock = self.weapons[wid]["lockLevel"]
            if stage <= unlock:
                if wid > self.current and wid not in self.owned and (not next_unlock or unlock < next_unlock):
                    next_unlock = unlock
                    if unlock + 1 - stage <= self.RESERVE_STAGES:
                        reserve = self.weapons[wid]["price"]
                continue
            if wid not in self.owned and wid > self.current:
                # The newest affordable one, or else the nearest one up to save for.
                if not saving or self.weapons[wid]["price"] <= self.gold:
                    saving = wid
        options = []
        if p < w["powerMaxLevel"] and p % FREE_LEVEL_EVERY != 0:
            options.append((w["powerCostBase"] * w["powerCostGrowth"] ** (p - 1), "power"))
        if b < w["bulletMaxLevel"] and b % FREE_LEVEL_EVERY != 0:
            options.append((w["bulletCostBase"] * w["bulletCostGrowth"] ** (b - 1), "bullet"))
        if not lost or not self.saver:
            for buff in ("speed", "gold"):
                price = 1.7 ** self.buffs[buff] * 100
                if self.buffs[buff] < 50 and price <= self.gold - (reserve if self.saver else 0.0):
                    options.append((price, buff))
        return saving, options

    def shop(self, stage, lost):
        """Spends as the built-in player does; answers what it bought."""
        bought = []
        while True:
            saving, options = self._options(stage, lost)
            # A newer weapon on sale comes first: bought once affordable, saved for by the saver
            # until then, except after a loss, when the saver spends for the retry.
            if saving and not (self.saver and lost):
                price = self.weapons[saving]["price"]
                if price <= self.gold:
                    self.gold -= price
                    self.owned[saving] = [1, 1]
                    self.current = saving
                    bought.append("weapon")
                    continue
                if self.saver:
                    break
            options = [o for o in options if o[0] <= self.gold]
            # With nothing left to level for the retry, the weapon saved for is the way on.
            if not options and saving and self.saver and lost and self.weapons[saving]["price"] <= self.gold:
                options = [(self.weapons[saving]["price"], "weapon")]
            if not options:
                break
            # The cheapest; among equal prices the first offered, as the built-in player does.
            price, kind = min(options, key=lambda o: o[0])
            self.gold -= price
            p, b = self.levels()
            if kind == "weapon":
                self.owned[saving] = [1, 1]
                self.current = saving
            elif kind == "power":
                self.owned[self.current] = [p + 1, b]
            elif kind == "bullet":
                self.owned[self.current] = [p, b + 1]
            else:
                self.buffs[kind] += 1
            bought.append(kind)
        return bought


class Track:
    """One simulated player's history the stages are sized from."""

    def __init__(self, player):
        self.player = player
        self.strengths = []
        self.boss_cap = None
        self.bought_at = {3001: 1}

    def start(self, n, obstacle_hp):
        """The player as it starts stage n: answers (capacity, the strength the stage may ask a
        share of)."""
        player = self.player
        self.bought_at.setdefault(player.current, n)
        # The strength that beat the last boss stops bounding the stages once a weapon bought in the
        # last ten stages is LAG stages old.
        recent = self.bought_at[player.current] > n - 10
        if self.boss_cap is not None and recent and n - self.bought_at[player.current] >= LAG:
            self.boss_cap = None
        w = self.weapons()[player.current]
        p, b = player.levels()
        cap = capacity_of(w, p, b, n, obstacle_hp)
        strength = shots_of(w, b) * power_of(w, p)
        self.strengths.append(strength)
        # A share of the strength the player had LAG stages before: one that buys its weapon or its
        # levels a stage later than this one still wins, and a new weapon feels strong once
        # levelled. Before a boss the saver only saves: the boss meets the strength it brings.
        basis = self.strengths[max(0, len(self.strengths) - 1 - LAG)]
        # After a boss, until the next weapon, no more than the strength that was enough to beat it:
        # a player who won the retry with a level less than this one does not fall behind.
        if self.boss_cap is not None:
            basis = min(basis, self.boss_cap)
        return cap, cap / strength * min(basis, strength)

    def weapons(self):
        return self.player.weapons

    def strength(self):
        w = self.weapons()[self.player.current]
        p, b = self.player.levels()
        return shots_of(w, b) * power_of(w, p)

    def play(self, n, hp, obstacle_hp):
        """Plays stage n until won (at most 12 attempts), shopping after each; answers the record."""
        player = self.player
        weapons = self.weapons()
        start = (player.current,) + tuple(player.levels())
        attempts = 0
        earned_total = 0.0
        bought = []
        capacities = []
        while True:
            attempts += 1
            w = weapons[player.current]
            p, b = player.levels()
            cap = capacity_of(w, p, b, n, obstacle_hp)
            capacities.append(cap)
            won = hp <= cap
            earned = stage_gold(w, p, hp if won else cap, won, player.buffs["gold"])
            earned_total += earned
            player.gold += earned
            bought += player.shop(n + (1 if won else 0), not won)
            if won or attempts >= 12:
                break
        return {
            "tier": [wd[0] for wd in WEAPONS].index(start[0]), "won_gold": earned if won else 0.0,
            "stage": n, "hp": hp, "capacity": capacities[0], "retry": capacities[-1],
            "attempts": attempts, "gold": earned_total, "weapon": player.current,
            "power": player.levels()[0], "bullet": player.levels()[1], "bought": bought,
            "goldBuff": player.buffs["gold"], "speedBuff": player.buffs["speed"],
            "obstacleHp": obstacle_hp, "purse": player.gold,
        }


def simulate(weapons, pricing=False, plain=None):
    """Plays the 150 stages as the built-in player, the saving one and the plain one side by side;
    answers one record per stage for each ((saver records, plain records)).

    Each stage's hit points are set from both players as they start the stage: a share of the
    strength of the weaker, which both win, or for a boss more than the saver's magazine (the saver
    then spends what it saved for the next weapon and wins the retry), but no more than the plain
    shopper, which saves nothing, brings. The obstacles are sized by the weaker player's power. A
    loss pays the hit coins; the player shops and plays again. pricing: every boss at the early share
    (see boss_share).
    """
    saver = Track(Player(weapons))
    shopper = Track(Player(weapons, saver=False))
    fit = stage_fit()
    # Prices follow the saver's earnings alone; the stages then make room for the plain shopper.
    tracks = [saver] if pricing else [saver, shopper]
    records, plain_records = [], []
    for n in range(1, STAGES + 1):
        obstacle_hp = float(max(1, int(min(
            power_of(weapons[t.player.current], t.player.levels()[0]) for t in tracks) * OBSTACLE_SHOTS)))
        starts = [t.start(n, obstacle_hp) for t in tracks]
        cap = starts[0][0]
        if n == 1:
            hp = FIRST_STAGE_HP
        elif is_boss(n):
            # More than the saver brings: it meets the boss with the gold it saved for the weapon on
            # sale, loses, spends it on levels and wins the retry; but within the plain shopper's reach.
            hp = boss_share(n, pricing) * cap
            if len(starts) > 1:
                hp = min(hp, starts[1][0] / (1 + BOSS_PLAIN_MARGIN))
        elif len(starts) > 1:
            hp = NORMAL_SHARE * min(starts[1][1], SAVER_OVER * starts[0][1])
        else:
            hp = NORMAL_SHARE * starts[0][1]
        if n > 5:
            hp *= fit.get(n, 1.0)
        hp = float(round_sig(hp))
        if is_boss(n):
            for t in tracks:
                t.boss_cap = boss_share(n, pricing) * t.strength()
        records.append(saver.play(n, hp, obstacle_hp))
        if not pricing:
            plain_records.append(shopper.play(n, hp, obstacle_hp))
    if plain is not None:
        plain.extend(plain_records)
    return records


def fitted_income(records):
    """The gold a won stage pays, as a smooth curve of the stage: a straight line through the
    logarithms of what the simulated player earned on its first-attempt wins."""
    points = [(r["stage"], math.log(r["won_gold"])) for r in records
              if r["won_gold"] > 0 and r["attempts"] == 1 and r["stage"] > 1]
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    slope = sum((x - mx) * (y - my) for x, y in points) / sum((x - mx) ** 2 for x, _ in points)
    return lambda stage: math.exp(my + slope * (stage - mx))


def balanced_weapons(rounds=6):
    """The weapon records with prices that follow what the simulated player earns: a weapon costs
    PRICE_STAGES times what a won stage pays just before its boss (the gold the player saves for
    it), and its levels are priced from what a won stage pays once it carries it. Simulate, fit the
    earnings, price again, until the two agree."""
    incomes = None
    for _ in range(rounds):
        weapons = weapon_rows(incomes)
        income = fitted_income(simulate(weapons, pricing=True))
        incomes = [(income(10 * tier - 2), income(10 * tier + 6), 0.0) for tier in range(len(WEAPONS))]
    return weapon_rows(incomes)
