"""Writes the three configuration tables from the balance module."""

import json

import balance

HIT_FRAMES = 4


def hit_effect_frames(wid):
    return ["hit_%d_%d.png" % (wid, i) for i in range(1, HIT_FRAMES + 1)]


def hit_effect_particles(wid):
    return ["effect/hit_%d_a.plist" % wid, "effect/hit_%d_b.plist" % wid]


def weapon_table():
    table = {}
    for wid, row in balance.weapon_rows().items():
        row = dict(row)
        kind = row.pop("hitEffect")
        row["hitEffect"] = [0, hit_effect_frames(wid)] if kind == 0 else [1, hit_effect_particles(wid)]
        table[str(wid)] = row
    return table


def obstacle_ids(n, kind):
    ids = balance.OBSTACLE_IDS
    pick = lambda k: ids[(n * 3 + k) % len(ids)]
    if kind == 1:
        return [pick(0), pick(1)] if n == 1 else [pick(0), pick(1), pick(2)]
    size = 3 if kind == 4 else 2
    return [[pick(k) for k in range(size)], [pick(k + size) for k in range(size)]]


def background_name(n):
    return "bg/map_%d.png" % (((n - 1) // 10) % balance.BACKGROUNDS + 1)


def stage_table(records):
    table = {}
    for rec in records:
        n = rec["stage"]
        kind = (n - 1) % 4 + 1
        table[str(n)] = {
            "mapBgName": background_name(n),
            "isBoss": 1 if balance.is_boss(n) else 0,
            "needInterstitial": 1 if n >= 6 and n % 3 == 0 else 0,
            "showBird": 1 if n % 4 == 2 else 0,
            "monsterId": balance.ENEMIES[(n - 1) % len(balance.ENEMIES)],
            "monsterHp": rec["hp"],
            "obstacleType": kind,
            "obstacleSpeeds": [3 + n // 40],
            "obstacleHp": rec["obstacleHp"],
            "obstacleIds": obstacle_ids(n, kind),
        }
    return table


def hero_table():
    return {str(hid): row for hid, row in balance.hero_rows().items()}


def dump(value):
    # Sorted keys and a fixed layout keep the files byte-identical between runs.
    return json.dumps(value, indent=1, sort_keys=True, ensure_ascii=True) + "\n"


def write_tables(out):
    """Writes json/*.json under out (an Output); answers the simulation records."""
    records = balance.simulate(balance.weapon_rows())
    out.write_text("json/hero.json", dump(hero_table()))
    out.write_text("json/weapon.json", dump(weapon_table()))
    out.write_text("json/stage.json", dump(stage_table(records)))
    return records


def balance_markdown(records):
    lines = ["# Balance curve", "",
             "Written by tools/assetgen/generate from balance.py (the only place the curve lives).",
             "The simulated player holds the finger down, picks up %d%% of hit coins and %d%% of the"
             % (balance.COIN_PICKUP * 100, balance.WIN_PICKUP * 100),
             "victory showers, saves for a better weapon when it is a few stages away and otherwise",
             "buys the cheapest level-up. Stage hit points are %.0f%% of that player's magazine damage"
             % (balance.HP_RATIO * 100),
             "(%.0f%% on boss stages), so a player who buys what they can afford wins at the first or"
             % (balance.BOSS_HP_RATIO * 100),
             "second attempt. A stage's hit points rise at most %.2fx over the stage before (%.1fx"
             % (balance.HP_STEP, balance.BOSS_HP_STEP),
             "for a boss), so a new weapon lifts the curve over a few stages.", "",
             "| stage | enemy hp | player damage | gold won | weapon | power lv | bullet lv | buys |",
             "|---|---|---|---|---|---|---|---|"]
    for rec in records:
        n = rec["stage"]
        if n <= 5 or n % 10 == 0:
            lines.append("| %d%s | %.0f | %.0f | %.0f | %d | %d | %d | %d |" % (
                n, " (boss)" if balance.is_boss(n) else "", rec["hp"], rec["capacity"],
                rec["gold"], rec["weapon"], rec["power"], rec["bullet"], len(rec["bought"])))
    buys = sum(len(r["bought"]) for r in records) / float(len(records))
    lines += ["", "Purchases per stage on average: %.2f." % buys, ""]
    return "\n".join(lines)
