"""Interface frames of the heads-up display, the shop and the popups (sheet commonUI)."""

import math

import art
from art import button, title, icon_tile, coin_icon, panel
from draw import Canvas, shade


def _gold(s):
    return coin_icon(s)


def _diamond(s):
    return coin_icon(s, diamond=True)


def _play(s):
    c = Canvas(s, s)
    c.rrect(2, s * 0.15, s - 4, s * 0.7, s * 0.15, "white", lw=s * 0.06)
    c.poly([(s * .4, s * .3), (s * .7, s * .5), (s * .4, s * .7)], "red", lw=0)
    return c.image()


def _bar(w, h, color, bg=False):
    c = Canvas(w, h)
    if bg:
        c.rrect(3, 3, w - 6, h - 6, h / 2 - 3, "dark", lw=6)
    else:
        c.rrect(2, 2, w - 4, h - 4, h / 2 - 2, color, lw=0)
        c.rrect(10, 5, w - 20, h * 0.3, h * 0.15, "white", lw=0, alpha=0.35)
    return c.image()


def _tile(w, h, color):
    c = Canvas(w, h)
    c.rrect(5, 5, w - 10, h - 10, 20, color, lw=5)
    c.gloss(5, 5, w - 10, h - 10, 20)
    return c.image()


# The calendar's day tiles. The game puts the coin sprite at a tile's centre, the amount at 37 % and
# the caption at 16 % of its height (20 % for a claimed day): the tile is tall enough, and the coin
# frame carries its coin high, that the three never meet.
DAY_TILE = (196, 270)


def _day_tile(color, check=False):
    w, h = DAY_TILE
    c = Canvas(w, h)
    c.rrect(5, 5, w - 10, h - 10, 24, color, lw=5)
    c.gloss(5, 5, w - 10, h - 10, 24)
    if check:
        # A tick in the top corner, clear of the coin and of the "Checked" caption.
        c.circle(w - 34, 34, 22, "green", lw=4)
        c.poly([(w - 46, 34), (w - 37, 44), (w - 22, 24)], None, lw=7, stroke="white", close=False)
    return c.image()


def _day_coin():
    # 100 x 170, centred on the tile: the coin is drawn in the top part of the frame.
    c = Canvas(100, 170)
    coin = coin_icon(90)
    c.cr.set_source_surface(art.to_surface(coin), 5, 2)
    c.cr.paint()
    return c.image()


def _reward_button(w, h, color, caption, ad=False):
    """A collect button whose caption sits on the top line, leaving the lower part to the amount
    label the game adds (at 34 to 40 % of the height)."""
    c = Canvas(w, h)
    c.rrect(5, 10, w - 10, h - 15, h * 0.22, shade(color, -0.35), lw=5)
    c.rrect(5, 5, w - 10, h - 18, h * 0.22, color, lw=5)
    c.gloss(5, 5, w - 10, h - 18, h * 0.22)
    size = h * 0.24
    cy = 14 + size * 0.7
    if ad:
        icon = _play(int(size * 1.25))
        c.cr.set_source_surface(art.to_surface(icon), 28, cy - icon.height / 2)
        c.cr.paint()
        c.fit_text(caption, w / 2 + size * 0.55, cy, w - 60 - size * 1.3, size)
    else:
        c.fit_text(caption, w / 2, cy, w - 60, size)
    # A darker well where the amount goes, so it reads as the payout.
    c.rrect(w * 0.12, h * 0.42, w * 0.76, h * 0.42, h * 0.12, shade(color, -0.25), lw=0, alpha=0.55)
    return c.image()


def _login_backdrop(w, h):
    """The full-screen backdrop of the daily reward: a warm gradient with soft rays and coins."""
    import cairo
    c = Canvas(w, h)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.98, 0.72, 0.38)
    g.add_color_stop_rgb(1, 0.93, 0.45, 0.35)
    c.cr.rectangle(0, 0, w, h)
    c.cr.set_source(g)
    c.cr.fill()
    cx, cy = w / 2, h * 0.42
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = math.radians(i * 22.5 + 9)
        r = max(w, h)
        c.poly([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)),
                (cx + r * math.cos(a1), cy + r * math.sin(a1))], "white", lw=0, alpha=0.10)
    return c


def _toggle(label, on, glyph):
    w, h = 520, 130
    c = Canvas(w, h)
    c.rrect(5, 5, w - 10, h - 10, 40, "green" if on else "grey", lw=5)
    c.gloss(5, 5, w - 10, h - 10, 40)
    c.fit_text("%s: %s" % (label, "On" if on else "Off"), w / 2 + 40, h / 2, w - 180, 52)
    c.circle(70, h / 2, 40, "white", lw=4)
    glyph(c, 70, h / 2)
    if not on:
        c.line(40, h / 2 + 30, 100, h / 2 - 30, 8, "red")
    return c.image()


def _note(c, x, y):
    c.circle(x - 8, y + 14, 10, "ink", lw=0)
    c.line(x, y + 14, x, y - 18, 5)
    c.line(x, y - 18, x + 14, y - 10, 5)


def _speaker(c, x, y):
    c.poly([(x - 20, y - 8), (x - 8, y - 8), (x + 6, y - 20), (x + 6, y + 20), (x - 8, y + 8), (x - 20, y + 8)], "ink", lw=0)


def _phone(c, x, y):
    c.rrect(x - 12, y - 22, 24, 44, 6, "ink", lw=0)
    c.line(x - 24, y - 10, x - 24, y + 10, 4)
    c.line(x + 24, y - 10, x + 24, y + 10, 4)


def _tab_overlay(glyph):
    c = Canvas(120, 120)
    glyph(c)
    return c.image()


def weapon_icon(tier, wtype, locked=False):
    def draw(c):
        img = art.weapon_sprite(1001, 0, wtype, tier).rotate(-35, expand=True) if wtype else art.weapon_sprite(1001, 0, 0, tier)
        scale = min(120.0 / img.width, 120.0 / img.height)
        img = img.resize((max(1, int(img.width * scale)), max(1, int(img.height * scale))))
        if locked:
            img = _silhouette(img)
        c.cr.set_source_surface(art.to_surface(img), 80 - img.width / 2, 80 - img.height / 2)
        c.cr.paint()
    return icon_tile(160, 160, "sky", draw, locked)


def role_icon(hid, size, locked=False):
    def draw(c):
        img = art.hero_body(hid, "smallgun", 1).crop((0, 0, 150, 110))
        k = (size - 20) / 150.0
        img = img.resize((int(150 * k), int(110 * k)))
        if locked:
            img = _silhouette(img)
        c.cr.set_source_surface(art.to_surface(img), size / 2 - img.width / 2, size * 0.12)
        c.cr.paint()
    return icon_tile(size, size, "yellow", draw, locked)


def _silhouette(img):
    from PIL import Image
    a = img.split()[3]
    grey = Image.new("RGBA", img.size, (80, 80, 100, 255))
    grey.putalpha(a)
    return grey


BOARDS = ("fight_tongyong_bottom.png", "settingsBg.png", "unlockItemBg.png")
SHOP_ROW = (1092, 312)
SHOP_FRAME = (1200, 1000)


def frames(weapons, heroes):
    f = {}
    f["fight_lv_bar2.png"] = _bar(720, 64, None, bg=True)
    f["fight_lv_bar.png"] = _bar(700, 46, "red")
    f["fight_gold.png"] = _gold(72)
    f["fight_diamond.png"] = _diamond(72)
    c = Canvas(44, 80)
    c.rrect(8, 20, 28, 56, 8, "gold", lw=4)
    c.ellipse(22, 22, 14, 16, "orange", lw=4)
    f["fight_bullet.png"] = c.image()
    c = Canvas(380, 96)
    c.rrect(4, 4, 372, 88, 44, "navy", lw=5, alpha=0.85)
    f["fight_bottom.png"] = c.image()
    c = Canvas(120, 120)
    c.circle(60, 60, 54, "blue", lw=5)
    c.star(60, 60, 36, 26, 8, "white", lw=4)
    c.circle(60, 60, 12, "blue", lw=4)
    f["settingBtn.png"] = c.image()
    f["fight_win.png"] = title(720, 200, "Victory!", "orange")
    # A boss stage's ribbon as it starts.
    f["bossBanner.png"] = title(820, 210, "Boss stage!", "red")
    # The same collection follows a lost stage; its title must not call it won.
    f["fight_lose.png"] = title(720, 200, "Stage Failed", "navy")
    f["fight_btn_close.png"] = _close()
    # Also the frame of the shop's lists, whose 1092-wide rows start 0.06 W from the left: wide
    # enough to hold them.
    f["fight_tongyong_bottom.png"] = panel(SHOP_FRAME[0], SHOP_FRAME[1]).image()
    f["coin_bottom.png"] = _plate()
    for name, text in (("menu_weapon.png", "Weapons"), ("menu_role.png", "Heroes"), ("menu_vip.png", "VIP"),
                       ("menu_speedBuff.png", "Speed"), ("menu_goldBuff.png", "Gold"),
                       ("menu_showUpLayer.png", "Shop")):
        c = Canvas(200, 90)
        c.fit_text(text, 100, 45, 180, 44)
        f[name] = c.image()
    f["menuUpBtn_normal.png"] = _tile(220, 100, "blue")
    f["menuUpBtn_press.png"] = _tile(220, 100, "orange")
    f["restartLabel.png"] = _label("Tap to play!", 620, 120)
    c = Canvas(110, 130)
    c.rrect(30, 10, 40, 90, 20, "skin", lw=5)
    c.rrect(20, 60, 70, 64, 24, "skin", lw=5)
    f["restartFinger.png"] = c.image()
    f["holdHintFinger.png"] = _hold_finger()
    f["Weapons_di2.png"] = _barpanel(1242, 200)
    # Rows start at 0.06 W in the list: 2 x (0.5 - 0.06) W wide centres them on the screen.
    f["menuCellBg.png"] = _cell(SHOP_ROW[0], SHOP_ROW[1], "cream")
    f["menuCellBgSelect.png"] = _cell(SHOP_ROW[0], SHOP_ROW[1], "yellow")
    f["menuCellBg_jy.png"] = _cell(SHOP_ROW[0], SHOP_ROW[1], "grey")
    f["weaponIconDi.png"] = icon_tile(180, 180, "blue", None)
    f["weaponIconDi_jy.png"] = icon_tile(180, 180, "grey", None)
    c = Canvas(60, 70)
    c.cr.new_path()
    c.cr.arc(30, 28, 16, math.pi, 2 * math.pi)
    c.fill_stroke(None, lw=8)
    c.rrect(8, 28, 44, 38, 8, "gold", lw=5)
    f["lock.png"] = c.image()
    c = Canvas(60, 60)
    c.star(30, 30, 26, 11, 5, "red", lw=4)
    f["Weapons_power.png"] = c.image()
    f["Weapons_danyao.png"] = f["fight_bullet.png"]
    f["weaponCanGet.png"] = _price_button("green", "Buy", _gold)
    f["weaponCanNotGet.png"] = _price_button("green", "Buy", _gold, grey=True)
    f["weaponCanLvUp.png"] = button(260, 120, "orange", None, icon=_gold)
    f["weaponCanNotLvUp.png"] = button(260, 120, "orange", None, icon=_gold, grey=True)
    f["weaponLvMax.png"] = _label("MAX", 220, 100, "red")
    f["weaponLvUpFree.png"] = button(260, 120, "teal", "Free", icon=_play)
    f["role_enoughBuy.png"] = _price_button("green", "Buy", _diamond)
    f["role_not_enoughBuy.png"] = _price_button("green", "Buy", _diamond, grey=True)
    f["role_enoughLvUp.png"] = _price_button("purple", "Level up", _diamond)
    f["role_not_enoughLvUp.png"] = _price_button("purple", "Level up", _diamond, grey=True)
    # Which stat a weapon row's control raises, set beside it.
    f["levelUpMarkPower.png"] = _stat_mark(f["Weapons_power.png"])
    f["levelUpMarkBullet.png"] = _stat_mark(f["Weapons_danyao.png"])
    # After a lost stage: the glow behind the upgrade that would help most, and behind the tab
    # that shows it.
    f["levelUpHint.png"] = _glow(340, 200)
    f["levelUpTabHint.png"] = _glow(290, 160)
    f["roleLvMax.png"] = f["weaponLvMax.png"]
    f["roleLvUpFree.png"] = f["weaponLvUpFree.png"]
    for tier, wid in enumerate(sorted(weapons)):
        wtype = weapons[wid]["weaponType"]
        f["weapon_icon_%d.png" % wid] = weapon_icon(tier, wtype)
        f["weapon_icon_jy_%d.png" % wid] = weapon_icon(tier, wtype, locked=True)
    for hid in sorted(heroes):
        f["role_icon_%d.png" % hid] = role_icon(hid, 160)
        f["role_icon_jy_%d.png" % hid] = role_icon(hid, 160, locked=True)
        f["role_icon_small_%d.png" % hid] = role_icon(hid, 64)
    f["loginRewarded.png"] = _day_tile("grey", check=True)
    f["loginRewardTodayDi.png"] = _day_tile("orange")
    f["loginRewardDi.png"] = _day_tile("sky")
    f["loginRewardGold.png"] = _day_coin()
    # The amount label sits at 16 % of the icon's height, under the coin.
    f["loginRewardIcon.png"] = icon_tile(240, 200, "yellow", lambda c: _paste(c, _gold(110), 120, 70))
    f["loginRewardFetchBtn.png"] = button(300, 120, "green", "Collect")
    f["loginRewardAdFetchBtn.png"] = button(300, 120, "orange", "Collect", icon=_play)
    # The advertisement pays x2, x5 or x10: the badge says so.
    f["loginRewardTimes.png"] = _badge("x2 to x10", 210, 64, "red")
    f["offlineRewardTitle.png"] = title(760, 200, "Welcome back!", "teal")
    # The advertisement leads to the lucky wheel, which multiplies by 2, 5 or 10.
    f["offlineRewardAdBtn.png"] = _reward_button(460, 200, "orange", "Spin x2 to x10", ad=True)
    f["offlineRewardBtn.png"] = _reward_button(460, 200, "green", "Collect")
    f["bigWheelTitle.png"] = title(760, 200, "Lucky Wheel", "purple")
    f["bigWheelRoll.png"] = button(420, 150, "red", "SPIN!")
    f["birdDiamondTitle.png"] = title(700, 190, "Free diamonds", "blue")
    f["birdDiamondTip.png"] = _label("Watch a video for 5 diamonds", 780, 90, "navy")
    f["birdDiamondIcon.png"] = _diamond(300)
    f["birdDiamondBtn.png"] = button(420, 150, "orange", "Get 5", icon=_play)
    f["bulletSupplyTitle.png"] = title(760, 200, "Out of ammo!", "red")
    f["bulletSupplyBtn.png"] = button(460, 160, "orange", "+2 bullets", icon=_play)
    f["bulletSupplyCloseBtn.png"] = button(380, 120, "grey", "No thanks")
    f["UnlockedTitle.png"] = title(700, 190, "Unlocked!", "green")
    f["okBtn.png"] = button(300, 120, "green", "OK")
    f["settingTitle.png"] = title(640, 180, "Settings", "blue")
    f["settingsBg.png"] = panel(800, 900).image()
    f["musicOn.png"] = _toggle("Music", True, _note)
    f["musicOff.png"] = _toggle("Music", False, _note)
    f["soundOn.png"] = _toggle("Sound", True, _speaker)
    f["soundOff.png"] = _toggle("Sound", False, _speaker)
    f["shakeOn.png"] = _toggle("Vibration", True, _phone)
    f["shakeOff.png"] = _toggle("Vibration", False, _phone)
    f["privacy.png"] = button(420, 110, "blue", "Privacy policy")
    # Two entries at 0.3 and 0.7 of the width with their glow and a name under each, the OK
    # button under them.
    f["unlockItemBg.png"] = panel(1100, 860).image()
    f["alertViewBg.png"] = panel(800, 420).image()
    return f


PRICE_BUTTON = (260, 150)


def _price_button(color, caption, icon, grey=False):
    """A buy or level-up button that says which it is: its caption on the top line, the currency
    icon on the lower line, where the game writes the price (from 0.38 of the width, at 0.34 to
    0.35 of the height)."""
    w, h = PRICE_BUTTON
    base = "grey" if grey else color
    c = Canvas(w, h)
    c.rrect(5, 10, w - 10, h - 15, h * 0.24, shade(base, -0.35), lw=5)
    c.rrect(5, 5, w - 10, h - 18, h * 0.24, base, lw=5)
    c.gloss(5, 5, w - 10, h - 18, h * 0.24)
    c.fit_text(caption, w / 2, h * 0.25, w - 44, h * 0.24)
    c.rrect(14, h * 0.44, w - 28, h * 0.38, h * 0.14, shade(base, -0.25), lw=0, alpha=0.55)
    ic = icon(int(h * 0.3))
    c.cr.set_source_surface(art.to_surface(ic), 24, h * 0.63 - ic.height / 2)
    c.cr.paint()
    return c.image()


def _glow(w, h):
    """A warm halo with a bright rim, drawn behind a button to point at it: it reads on the light
    rows and on the selected yellow one."""
    c = Canvas(w, h)
    steps = 8
    for i in range(steps):
        inset = i * min(w, h) * 0.03
        c.rrect(inset, inset, w - 2 * inset, h - 2 * inset, h * 0.4 - inset, "red", lw=0, alpha=0.12 + 0.06 * i)
    inset = steps * min(w, h) * 0.03
    c.rrect(inset, inset, w - 2 * inset, h - 2 * inset, h * 0.4 - inset, None, lw=8, stroke="white")
    return c.image()


def _stat_mark(glyph):
    """A round badge holding a stat's icon, with a small plus: this control raises that stat."""
    s = 72
    c = Canvas(s, s)
    c.circle(s / 2, s / 2, s / 2 - 4, "white", lw=4)
    k = 0.62 * s / max(glyph.width, glyph.height)
    g = glyph.resize((max(1, int(glyph.width * k)), max(1, int(glyph.height * k))))
    c.cr.set_source_surface(art.to_surface(g), s / 2 - g.width / 2 - 3, s / 2 - g.height / 2)
    c.cr.paint()
    c.circle(s - 16, 16, 13, "green", lw=3)
    c.line(s - 23, 16, s - 9, 16, 4, "white")
    c.line(s - 16, 9, s - 16, 23, 4, "white")
    return c.image()


def _paste(c, img, x, y):
    c.cr.set_source_surface(art.to_surface(img), x - img.width / 2, y - img.height / 2)
    c.cr.paint()


def _close():
    c = Canvas(100, 100)
    c.circle(50, 50, 44, "red", lw=5)
    c.line(32, 32, 68, 68, 10, "white")
    c.line(68, 32, 32, 68, 10, "white")
    return c.image()


def _plate():
    c = Canvas(400, 100)
    c.rrect(4, 8, 392, 84, 42, "navy", lw=5, alpha=0.9)
    return c.image()


def _label(text, w, h, color="white"):
    c = Canvas(w, h)
    c.fit_text(text, w / 2, h / 2, w - 20, h * 0.6, fill=color if color != "white" else "white", lw=8)
    return c.image()


def _barpanel(w, h):
    c = Canvas(w, h)
    c.rrect(-20, 10, w + 40, h + 20, 40, "navy", lw=6)
    c.rrect(-20, 10, w + 40, 24, 12, shade("navy", 0.2), lw=0)
    return c.image()


def _cell(w, h, color):
    c = Canvas(w, h)
    c.rrect(6, 6, w - 12, h - 12, 32, color, lw=6)
    c.rrect(18, 18, w - 36, h * 0.3, 20, "white", lw=0, alpha=0.3)
    return c.image()


def login_background():
    """loginRewardBg.png: the whole screen behind the daily reward, its board drawn in.

    The game centres it on the screen and places the tiles at x = t + c x 1.6 t (t the tile width)
    and the collect groups at 0.25 and 0.75 of its width: an image 6.8 t wide puts the grid in the
    middle. It is wider than the screen; the sides beyond it are never seen. Heights are fractions
    of the screen's 2208: tiles from 0.82 down, the title at 0.24, the icons at 0.17 and the
    buttons at 0.06.
    """
    t = DAY_TILE[0]
    w, h = int(round(6.8 * t)), 2208
    c = _login_backdrop(w, h)
    # The visible part starts (w - 1242) / 2 in; the board keeps a margin inside it.
    left = (w - 1242) / 2 + 8
    top = 150
    bw, bh = 1242 - 16, h - top - 24
    c.rrect(left, top, bw, bh, 50, "orange", lw=10)
    c.rrect(left + 20, top + 20, bw - 40, bh - 40, 36, "cream", lw=6)
    # A faint band behind the calendar and one behind the collect groups.
    c.rrect(left + 48, 230, bw - 96, 1290, 36, "yellow", lw=0, alpha=0.18)
    c.rrect(left + 48, h - 560, bw - 96, 500, 36, "yellow", lw=0, alpha=0.18)
    rw = 720
    c.rrect(w / 2 - rw / 2, top - 80, rw, 160, 40, "red", lw=8)
    c.gloss(w / 2 - rw / 2, top - 80, rw, 160, 40)
    c.text("Daily reward", w / 2, top, 84, lw=10)
    return c.image()


def _hold_finger():
    """The first stage's hint: a finger pressing the screen, rings spreading from its tip."""
    w, h = 240, 290
    c = Canvas(w, h)
    cx, tip = w / 2 - 10, 70
    for r, a in ((96, 0.35), (66, 0.6)):
        c.circle(cx, tip, r, None, lw=8, stroke="white", alpha=a)
    c.circle(cx, tip, 30, "white", lw=0, alpha=0.8)
    c.rrect(cx - 26, tip - 8, 52, 150, 26, "skin", lw=6)
    c.rrect(cx - 44, tip + 92, 110, 112, 36, "skin", lw=6)
    c.rrect(cx - 16, tip + 2, 32, 30, 14, "white", lw=0, alpha=0.6)
    return c.image()


def _badge(text, w, h, color):
    """A pill with white lettering: it reads over whatever it is laid on."""
    c = Canvas(w, h)
    c.rrect(4, 4, w - 8, h - 8, h / 2 - 4, color, lw=5)
    c.fit_text(text, w / 2, h / 2, w - 30, h * 0.55, lw=5)
    return c.image()
