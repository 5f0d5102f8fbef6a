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
    for wid, row in balance.balanced_weapons().items():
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
    records = balance.simulate(balance.balanced_weapons())
    out.write_text("json/hero.json", dump(hero_table()))
    out.write_text("json/weapon.json", dump(weapon_table()))
    out.write_text("json/stage.json", dump(stage_table(records)))
    return records


def balance_markdown(records):
    lines = ["# Balance curve", "",
             "Written by tools/assetgen/generate from balance.py and stage_fit.json (where the curve lives): its",
             "simulated players without advertisements, the saving one (below, stage by stage) and the plain",
             "one, side by side. A stage asks for %.0f%% of the strength the weaker of the two had %d stages"
             % (balance.NORMAL_SHARE * 100, balance.LAG),
             "before (of the saver's, no more than %.0f%% of it), a boss for %.0f%% of the saver's magazine;"
             % (balance.SAVER_OVER * 100, balance.BOSS_SHARE * 100),
             "then each stage after the fifth is fitted to the measured runs (stage_fit.json, written by",
             "tools/assetgen/calibrate). \"retry\" is the damage the saver brings to its last attempt. The",
             "measured run of the built-in",
             "player is docs/BALANCE.md.", "",
             "| stage | enemy hp | player damage | retry | attempts | gold won | weapon | power lv | bullet lv | buys |",
             "|---|---|---|---|---|---|---|---|---|---|"]
    for rec in records:
        n = rec["stage"]
        if n <= 5 or balance.is_boss(n) or rec["attempts"] > 1:
            lines.append("| %d%s | %.0f | %.0f | %.0f | %d | %.0f | %d | %d | %d | %s |" % (
                n, " (boss)" if balance.is_boss(n) else "", rec["hp"], rec["capacity"], rec["retry"],
                rec["attempts"], rec["gold"], rec["weapon"], rec["power"], rec["bullet"],
                ", ".join(rec["bought"]) or "-"))
    buys = sum(len(r["bought"]) for r in records) / float(len(records))
    lines += ["", "Purchases per stage on average: %.2f." % buys, ""]
    return "\n".join(lines)
