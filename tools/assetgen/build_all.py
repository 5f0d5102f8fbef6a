"""Builds every asset after the tables: sheets, plain images, skeletons, fonts, effects, sounds."""

import os

import art
import balance
import extras
import sheets
import skeletons
import tables
import ui
from draw import Canvas, png_bytes

KINDS = ("smallgun", "biggun", "nogun")


# Every sheet is loaded for the battle screen's whole life, so any frame may ride in any sheet.
# They are grouped by the screens that draw them, so that a screen keeps in memory (and draws
# from) the few pages it needs: the battle's own frames in two, the shop's in one more, the
# popups' in one, each hero's in its own.
BATTLE_HUD = ("fight_bottom.png", "fight_bullet.png", "fight_gold.png", "fight_lv_bar.png", "fight_lv_bar2.png",
              "holdHintFinger.png", "settingBtn.png", "bossBanner.png")
# The unlock notice (opened from the shop, whose page is full) beside the obstacles, which a
# stage's end has cleared by then.
UNLOCK = ("Unlocked", "unlockItem")
# The popups around a stage: the daily reward, the lucky wheel and the offline reward, the
# victory, the settings, the notice, the bird's diamonds and the bullet supply.
POPUPS = ("loginReward", "bigWheel", "offlineReward", "fight_win", "fight_lose", "setting", "music", "sound", "shake",
          "privacy", "alertView", "okBtn", "fight_btn_close", "birdDiamond", "bulletSupply")


def build(out, key, preview):
    os.makedirs(preview, exist_ok=True)
    weapons = tables.weapon_table()
    heroes = balance.hero_rows()
    ids = sorted(int(w) for w in weapons)
    common = ui.frames({int(k): v for k, v in weapons.items()}, heroes)
    for hid in sorted(heroes):
        frames = {}
        for kind in KINDS:
            for i in range(1, 7):
                frames["%d_%s_walk_%d.png" % (hid, kind, i)] = art.hero_body(hid, kind, i)
        for tier, wid in enumerate(ids):
            frames["%d_%d_att.png" % (hid, wid)] = art.weapon_sprite(hid, wid, weapons[str(wid)]["weaponType"], tier)
        sheets.build_sheet(out, "Attackers%d" % hid, frames, key, preview)
    enemy = enemy_frames()
    # The battle: bullets, their hits and trails' dot, the hook and the interface over the stage.
    battle = {"gouzi.png": enemy.pop("gouzi.png")}
    for tier, wid in enumerate(ids):
        battle["bullet_%d.png" % wid] = art.bullet_sprite(tier, weapons[str(wid)]["weaponType"])
        effect = weapons[str(wid)]["hitEffect"]
        if effect and effect[0] == 0:
            for i, name in enumerate(effect[1], 1):
                battle[name] = art.hit_frame(tier, i)
    battle[extras.DOT_FRAME] = extras.dot_image()
    for name in BATTLE_HUD:
        battle[name] = common.pop(name)
    # The obstacles and their ring.
    obstacles = {"circle.png": enemy.pop("circle.png")}
    for oid in balance.OBSTACLE_IDS:
        for stage in (1, 2, 3):
            for f in (1, 2):
                obstacles["%d_%d_fly_%d.png" % (oid, stage, f)] = art.obstacle_frame(oid, stage, f)
            obstacles["%d_%d_hit_1.png" % (oid, stage)] = art.obstacle_frame(oid, stage, 1, hit=True)
    popups = {}
    for name in sorted(common):
        # The shop's icons do not fit its page; the battle's page, which the shop draws beneath
        # anyway, has room.
        if name.startswith(("weapon_icon_", "role_icon_")):
            battle[name] = common.pop(name)
        elif name.startswith(POPUPS):
            popups[name] = common.pop(name)
        elif name.startswith(UNLOCK):
            obstacles[name] = common.pop(name)
    sheets.build_sheet(out, "Bullets", battle, key, preview)
    sheets.build_sheet(out, "Obstacle", obstacles, key, preview)
    sheets.build_sheet(out, "Enemies", popups, key, preview)
    # What is left is the upgrade shop's: its lists, icons, rows and board.
    sheets.build_sheet(out, "commonUI", common, key, preview)
    plain_images(out, preview)
    for skel in skeletons.all_skeletons():
        skel.write(out, preview)
    extras.bitmap_font(out, preview)
    extras.particles(out, weapons, balance.OBSTACLE_IDS)
    extras.sounds(out, weapons)


def enemy_frames():
    c = Canvas(720, 720)
    c.circle(360, 360, 330, None, lw=22, stroke="ink")
    c.circle(360, 360, 330, None, lw=12, stroke="gold")
    for i in range(8):
        import math
        a = math.radians(i * 45)
        c.circle(360 + 330 * math.cos(a), 360 + 330 * math.sin(a), 18, "orange", lw=5)
    ring = c.image()
    c = Canvas(90, 130)
    c.rrect(30, 4, 30, 40, 8, "steel", lw=5)
    c.cr.new_path()
    c.cr.arc(45, 80, 30, 0, 3.6)
    c.fill_stroke(None, lw=18)
    c.cr.new_path()
    c.cr.arc(45, 80, 30, 0, 3.6)
    c.fill_stroke(None, lw=8, stroke="steel")
    return {"circle.png": ring, "gouzi.png": c.image()}


def plain_images(out, preview):
    for i in range(1, balance.BACKGROUNDS + 1):
        img = art.background(i - 1)
        write_image(out, "bg/map_%d.png" % i, img.convert("RGB"))
        if i == 1:
            img.resize((311, 552)).save(os.path.join(preview, "bg_map_1.png"))
    c = Canvas(900, 500)
    c.rrect(20, 60, 860, 380, 80, "orange", lw=10)
    c.gloss(20, 60, 860, 380, 80)
    c.text("Swingshot", 450, 250, 150, lw=14)
    c.star(800, 90, 60, 25, 5, "yellow", lw=8)
    write_image(out, "logo.png", c.image())
    c = Canvas(16, 16)
    c.rrect(0, 0, 16, 16, 0, "white", lw=0, alpha=0.0)
    write_image(out, "shake.png", c.image())
    c = Canvas(14, 30)
    c.rrect(2, 2, 10, 26, 5, "brown", lw=3)
    write_image(out, "batchRope.png", c.image())
    write_image(out, "loginRewardBg.png", ui.login_background())


def write_image(out, name, img):
    """A plain picture and its half-set copy. A picture with an odd side has none: half its size
    would not be whole pixels, and the full one serves both sets at the same size in points."""
    out.write_bytes(name, png_bytes(img))
    if img.width % 2 == 0 and img.height % 2 == 0:
        half = sheets.half_image(img.convert("RGBA"))
        out.write_bytes(sheets.HALF + name, png_bytes(half.convert(img.mode)))
