// The weapon tab of the shop: one row per weapon of the weapon table, paid in gold.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "data/JsonRead.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "kit/MyScrollView.h"
#include "kit/WyButton.h"
#include "kit/WyUtils.h"
#include "screens/LevelUpLayer.h"
#include "screens/PopupParts.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"

using engine::Point;
using engine::Size;

namespace {

// The controls' frames are this wide; their marks need this much room left of them.
constexpr float kControlWidth = 260.f;
constexpr float kMarkRoom = 90.f;
const engine::Color3B kForSaleTint(209, 203, 217);
const Point kLeftMiddle(0.f, 0.5f);
// The stat values sit right of the wider of the two icons, so no digit meets an icon.
constexpr float kValueGap = 16.f;
constexpr float kValueScale = 0.75f;
// The name over the icon, small enough to leave the power value below it.
constexpr float kNameScale = 0.6f;
constexpr float kNameHeight = 0.905f;

// The table's keys are the ids written as text, and the rows follow the order getMemberNames gives
// them. A key that does not start with a number would become id 0.
std::vector<int> weaponIds() {
    std::vector<int> ids;
    for (const std::string& key : GameStatic::getInstance()->weaponTable.getMemberNames())
        ids.push_back(std::atoi(key.c_str()));
    return ids;
}

void tint(engine::Node* node) {
    if (node) node->setColor(kForSaleTint);
}

// A paid level-up or purchase button's price, anchored at its left middle.
void addPrice(WyButton* button, double price, float x, float y, float scale) {
    if (!button) return;
    const Size b = button->getContentSize();
    // The fitted width ends 4% short of the button's right edge. With x = 0.38 on a button 260
    // wide, the price starts at 98.8 and may take 150.8.
    addFittedLabel(button, RkGetFormatNumber(price), Point(x * b.width, y * b.height), scale,
                   (0.96f - x) * b.width);
}

} // namespace

// Member pointers let one code path serve both stats: addWeaponStatControl builds the control and
// the lvUpWeaponStat functions act on it, each calling the save through the stat it is given.
struct LevelUpWeaponStat {
    bool (GamePersistence::*isMaxLevel)(int);
    bool (GamePersistence::*isLevelUpFree)(int);
    double (GamePersistence::*lvUpPrice)(int);
    void (GamePersistence::*levelUp)(int);
    // The mark beside the stat's control: what it raises.
    const char* mark;
    // The free offer's kind (its message) and advertisement placement.
    int offerKind;
    int placement;
    // The level-up effect's height above the button, in button heights.
    float effectLift;
    const char* event;
    const char* freeEvent;
    // A button callback carries only its sender, not the stat, so each stat names its own pair of
    // handlers, which pass the matching constant back in.
    void (LevelUpLayer::*lvUp)(engine::Ref*);
    void (LevelUpLayer::*lvUpForFree)(engine::Ref*);
};

namespace {

// The values follow the field order of LevelUpWeaponStat. The offer kind and the placement are
// neighbouring ints, so swapping them would still compile. The lift of -0.5 puts the effect below
// the upper control and the 0.5 of kBulletStat puts it above the lower one, so both move towards
// the middle of the row.
const LevelUpWeaponStat kPowerStat{&GamePersistence::isPowerMaxLevel,
                                   &GamePersistence::isPoweLevelUpFree,
                                   &GamePersistence::getPowerLvUpPrice,
                                   &GamePersistence::levelUpPower,
                                   "levelUpMarkPower.png",
                                   kMsgAdRewardPowerLevelUp,
                                   4,
                                   -0.5f,
                                   "levelUp_weaponPower",
                                   "levelUp_weaponPowerForFree",
                                   &LevelUpLayer::lvUpPower,
                                   &LevelUpLayer::lvUpPowerForFree};
const LevelUpWeaponStat kBulletStat{&GamePersistence::isBulletMaxLevel,
                                    &GamePersistence::isBulletLevelUpFree,
                                    &GamePersistence::getBulletLvUpPrice,
                                    &GamePersistence::levelUpBullet,
                                    "levelUpMarkBullet.png",
                                    kMsgAdRewardBulletLevelUp,
                                    5,
                                    0.5f,
                                    "levelUp_weaponBullet",
                                    "levelUp_weaponBulletForFree",
                                    &LevelUpLayer::lvUpBullet,
                                    &LevelUpLayer::lvUpBulletForFree};

} // namespace

// The list is built on the first call that can create the view. Later calls only make it visible
// again, so its rows and scroll position stay as they were.
void LevelUpLayer::showWeaponList() {
    if (_roleListView) _roleListView->setVisible(false);
    if (_weaponListView) {
        _weaponListView->setVisible(true);
        return;
    }
    _weaponListView = makeListView();
    // The member has to be set before the rows are built: makeWeaponList returns at once without
    // it, and the row buttons take their touch rectangle from it.
    if (_weaponListView) makeWeaponList(true);
}

void LevelUpLayer::makeWeaponList(bool scrollToCurrent) {
    if (!_weaponListView) return;
    // The rows and their buttons are about to go.
    _selectedWeaponBtn = nullptr;
    // Cleared here as well as in markMostHelpful, which runs only when the weapon in use gets an
    // owned row.
    _helpGlow = nullptr;
    // False stands for the weapon rows, the only ones rebuilt here.
    forgetFreeOfferButtons(false);
    fillList(_weaponListView, weaponIds(), GamePersistence::getInstance()->getCurWeaponId(), scrollToCurrent,
             &LevelUpLayer::makeWeaponCell);
}

// Builds one of three rows and returns early from the first two: locked, for sale, or owned with
// its two level-up controls. The id comes from the cell's tag, set by fillList.
void LevelUpLayer::makeWeaponCell(engine::Node* cell) {
    cell->removeAllChildrenWithCleanup(true);
    const int id = cell->getTag();
    GamePersistence* save = GamePersistence::getInstance();
    GameStatic* tables = GameStatic::getInstance();

    // The unlock stage itself still counts as locked. With an unlock stage of 5 the row is locked
    // at stage 5 and opens at 6, which is the number the locked row displays.
    if (save->getCurStage() <= tables->getWeaponUnloclStage(id)) {
        levelUpLockedRow(cell, levelUpFrameName("weapon_icon_jy_%d.png", id),
                         levelUpText(tables->getWeaponName(id)), tables->getWeaponUnloclStage(id));
        return;
    }

    WyButton* background = addCellBackground(cell, id, _weaponListView, &LevelUpLayer::weaponSelected);
    // Valid only after addCellBackground, which gives the cell its size. Every position below is a
    // fraction of it.
    const Size c = cell->getContentSize();
    engine::Sprite* holder =
        levelUpIconHolder(cell, "weaponIconDi.png", levelUpFrameName("weapon_icon_%d.png", id), c.height);
    // A missing holder leaves a default Size, so the rest of the row is still laid out.
    const Size hs = holder ? holder->getContentSize() : Size();
    engine::Node* stats = engine::Node::create();
    cell->addChild(stats);
    const Point powerAt(1.2f * hs.width, 0.7f * c.height);
    const Point bulletAt(powerAt.x, 0.3f * c.height);
    engine::Sprite* powerIcon = addFrameSprite(stats, "Weapons_power.png", powerAt, kLeftMiddle);
    engine::Sprite* bulletIcon = addFrameSprite(stats, "Weapons_danyao.png", bulletAt, kLeftMiddle);
    // A missing icon counts as width 0, so the values line up behind whichever icon is there.
    const float iconW = std::max(powerIcon ? powerIcon->getContentSize().width : 0.f,
                                 bulletIcon ? bulletIcon->getContentSize().width : 0.f);
    // Values and the name stop short of the controls and the marks beside them.
    const float valueX = powerAt.x + iconW + kValueGap;
    // The controls are centred at 0.8 of the width, so their left edge is half a control before
    // that. In a cell 1000 wide, text ends at 800 - 130 - 90 = 580.
    const float textEnd = 0.8f * c.width - 0.5f * kControlWidth - kMarkRoom;
    engine::LabelBMFont* powerValue = addFittedLabel(stats, RkGetFormatNumber(save->getWeaponPower(id)),
                                                     Point(valueX, powerAt.y), kValueScale, textEnd - valueX);
    engine::LabelBMFont* bulletValue =
        addFittedLabel(stats, RkGetFormatNumber(save->getWeaponBullets(id)), Point(valueX, bulletAt.y),
                       kValueScale, textEnd - valueX);
    // The name over the icon, so the row says which weapon it is.
    const float nameX = holder ? holder->getPositionX() - 0.5f * hs.width : 0.f;
    addFittedLabel(cell, levelUpText(tables->getWeaponName(id)), Point(nameX, kNameHeight * c.height),
                   kNameScale, textEnd - nameX);

    if (!save->weaponOwned(id)) {
        // weaponSelected does not check ownership itself, so switching off the background is what
        // keeps a tap on the row from choosing a weapon not yet bought.
        if (background) background->setTouchEnabled(false);
        tint(powerIcon);
        tint(powerValue);
        tint(bulletIcon);
        tint(bulletValue);
        const double price = save->getWeaponPrice(id);
        // Gold decides only the picture. The button can be pressed either way, and buyWeapon
        // checks the gold again and posts the refusal.
        WyButton* buy =
            addRowButton(cell, save->enoughGold(price) ? "weaponCanGet.png" : "weaponCanNotGet.png", id,
                         _weaponListView, &LevelUpLayer::buyWeapon, Point(0.8f * c.width, 0.5f * c.height));
        // The buy button's caption takes its top line: the price is smaller, on the lower one.
        addPrice(buy, price, 0.38f, 0.34f, 0.75f);
        return;
    }

    bool powerTakeable = false;
    bool bulletsTakeable = false;
    engine::Node* power =
        addWeaponStatControl(cell, id, kPowerStat, Point(0.8f * c.width, powerAt.y), &powerTakeable);
    engine::Node* bullets =
        addWeaponStatControl(cell, id, kBulletStat, Point(0.8f * c.width, bulletAt.y), &bulletsTakeable);
    // Runs after both controls exist, because it compares them and hangs the glow on one. Other
    // weapons' rows ignore their takeable flags.
    if (id == save->getCurWeaponId()) markMostHelpful(id, power, powerTakeable, bullets, bulletsTakeable);

    // Without a battle screen the owner counts as 0, which like any value not above 0 means no
    // portrait. Otherwise the small hero icon sits in the holder's lower right corner.
    const int owner = _battle ? _battle->getWeaponOwnerId(id) : 0;
    if (owner > 0 && holder)
        addFrameSprite(holder, levelUpFrameName("role_icon_small_%d.png", owner), Point(hs.width, 0.f),
                       Point(1.f, 0.f));

    // makeWeaponList cleared the selection, so the row of the weapon in use sets it again here on
    // each rebuild.
    if (id == save->getCurWeaponId() && background) {
        _selectedWeaponBtn = background;
        background->setStatus(true);
    }
}

void LevelUpLayer::weaponSelected(engine::Ref* sender) {
    auto* button = dynamic_cast<WyButton*>(sender);
    if (!button) return;
    const int id = button->getTag();
    // Tapping the weapon already selected changes nothing and skips the rebuild.
    if (_selectedWeaponBtn && _selectedWeaponBtn->getTag() == id) return;
    if (_selectedWeaponBtn) _selectedWeaponBtn->setStatus(false);
    _selectedWeaponBtn = button;
    button->setStatus(true);
    // The change comes before the rebuild because the new rows take the weapon in use from the
    // save. The rebuild also replaces the button just selected, so neither it nor sender may be
    // used afterwards.
    if (_battle) _battle->changeWeapon(id);
    makeWeaponList(false);
}

void LevelUpLayer::buyWeapon(engine::Ref* sender) {
    auto* button = dynamic_cast<WyButton*>(sender);
    if (!button) return;
    const int id = button->getTag();
    GamePersistence* save = GamePersistence::getInstance();
    // Buying again would reset the levels of a weapon already owned.
    if (save->weaponOwned(id)) return;
    const double price = save->getWeaponPrice(id);
    // A refusal only posts the message: no gold is taken and the rows stay as they are.
    if (!save->enoughGold(price)) {
        WyMessageManager::getInstance()->postMessage(kMsgNotEnoughGold);
        return;
    }
    save->costGold(price);
    save->getNewWeapon(id);
    updateSelfGold();
    // The effect needs the pressed button's place, so it comes before makeWeaponList removes the
    // button. The record at the end therefore uses the copied id.
    makeBuyEffect(button);
    // A bought weapon is also put into use, so the rebuild below shows it as selected.
    if (_battle) _battle->changeWeapon(id);
    makeWeaponList(false);
    flurryRecord("buy_weapon", levelUpText(GameStatic::getInstance()->getWeaponName(id)));
}

// The cases are tried in order: a stat at its maximum shows only the mark, a free level is offered
// before a paid one, and gold matters only for the last. takeable stays false for a maxed stat and
// for a button that could not be made.
engine::Node* LevelUpLayer::addWeaponStatControl(engine::Node* cell, int id, const LevelUpWeaponStat& stat,
                                                 const engine::Point& pos, bool* takeable) {
    GamePersistence* save = GamePersistence::getInstance();
    engine::Node* control = nullptr;
    *takeable = false;
    if ((save->*stat.isMaxLevel)(id)) {
        control = addFrameSprite(cell, "weaponLvMax.png", pos);
    } else if ((save->*stat.isLevelUpFree)(id)) {
        // The offer is identified by kind and id rather than by this button, so a request can
        // outlive the row that made it.
        control = addFreeOfferButton(cell, "weaponLvUpFree.png", LevelUpFreeOffer{stat.offerKind, id},
                                     _weaponListView, stat.lvUpForFree, pos);
        *takeable = control != nullptr;
    } else {
        // As with the buy button, too little gold changes the frame but not whether it can be
        // pressed. lvUpWeaponStat does the refusing.
        const double price = (save->*stat.lvUpPrice)(id);
        WyButton* up =
            addRowButton(cell, save->enoughGold(price) ? "weaponCanLvUp.png" : "weaponCanNotLvUp.png", id,
                         _weaponListView, stat.lvUp, pos);
        addPrice(up, price, 0.38f, 0.55f, 1.f);
        control = up;
        *takeable = up && save->enoughGold(price);
    }
    addMarkBeside(control, stat.mark);
    return control;
}

void LevelUpLayer::markMostHelpful(int id, engine::Node* power, bool powerTakeable, engine::Node* bullets,
                                   bool bulletsTakeable) {
    if (!_afterLoss) return;
    // A rebuild drops the last glow with its row.
    _helpGlow = nullptr;
    // With nothing to take now, no control glows.
    if (!powerTakeable && !bulletsTakeable) return;
    // One more level, on the whole magazine: power adds its growth to every bullet, bullets add
    // their growth at today's power. Five-bullet patterns multiply both alike.
    GamePersistence* save = GamePersistence::getInstance();
    const Json::Value& row = jsonread::byId(GameStatic::getInstance()->weaponTable, id);
    // For example, 30 bullets and a powerGrowth of 2 gain 60, while a bulletGrowth of 5 at power
    // 10 gains 50, so power gets the glow.
    const double powerGain =
        save->getWeaponBullets(id) * jsonread::toDouble(jsonread::member(row, "powerGrowth"));
    const double bulletGain =
        jsonread::toInt(jsonread::member(row, "bulletGrowth")) * save->getWeaponPower(id);
    // A control that cannot be taken never wins, however large its gain. When both can be taken, a
    // tie goes to power.
    const bool pickPower = powerTakeable && (!bulletsTakeable || powerGain >= bulletGain);
    _helpGlow = addPulsingGlow(pickPower ? power : bullets, "levelUpHint.png");
}

// Only the gold is checked here. A maxed stat has no paid button to press, because
// addWeaponStatControl draws the mark in its place, so the rows must be rebuilt after every
// level-up.
void LevelUpLayer::lvUpWeaponStat(engine::Ref* sender, const LevelUpWeaponStat& stat) {
    auto* button = dynamic_cast<WyButton*>(sender);
    if (!button) return;
    const int id = button->getTag();
    GamePersistence* save = GamePersistence::getInstance();
    // Asked of the save at the moment of the press, not taken from the label drawn when the row
    // was built.
    const double price = (save->*stat.lvUpPrice)(id);
    if (!save->enoughGold(price)) {
        WyMessageManager::getInstance()->postMessage(kMsgNotEnoughGold);
        return;
    }
    save->costGold(price);
    (save->*stat.levelUp)(id);
    updateSelfGold();
    // Uses the button's position and height, so it must run before the rebuild destroys the
    // button.
    makeLvUpEffect(lvUpEffectPoint(button, stat.effectLift * button->getContentSize().height));
    makeWeaponList(false);
    flurryRecord(stat.event, levelUpText(GameStatic::getInstance()->getWeaponName(id)));
}

// Nothing is levelled here. The offer is put in the waiting list, and the level comes later
// through lvUpWeaponStatForFreeSuc if the advertisement is granted.
void LevelUpLayer::lvUpWeaponStatForFree(engine::Ref* sender, const LevelUpWeaponStat& stat) {
    auto* button = dynamic_cast<WyButton*>(sender);
    if (!button) return;
    const int id = button->getTag();
    requestFreeOffer(button, LevelUpFreeOffer{stat.offerKind, id}, RkStringFromInteger(stat.placement));
    flurryRecord(stat.freeEvent, levelUpText(GameStatic::getInstance()->getWeaponName(id)));
}

// Message 9 or 10 carries no weapon id into this function, so the weapon comes from the oldest
// waiting offer of the stat's kind. None comes back when nobody asked or the level is no longer
// free, and then nothing changes.
void LevelUpLayer::lvUpWeaponStatForFreeSuc(const LevelUpWeaponStat& stat) {
    const LevelUpFreeOffer offer = takePendingOffer(stat.offerKind);
    if (offer.isNone()) return;
    (GamePersistence::getInstance()->*stat.levelUp)(offer.id);
    // The rows may have been rebuilt since the request, so the button is looked up by its offer.
    // If no row shows it now, only the effect is skipped and the level still counts. The lookup
    // comes before makeWeaponList, which forgets these buttons.
    if (WyButton* button = freeOfferButton(offer))
        makeLvUpEffect(lvUpEffectPoint(button, stat.effectLift * button->getContentSize().height));
    // The next level may be paid or the maximum, so the control has to be chosen anew. No gold was
    // spent, so the gold label is left alone.
    makeWeaponList(false);
}

// This and the wrappers below exist to bind a stat to a plain member function, the form that
// button callbacks and messages can call.
void LevelUpLayer::lvUpPower(engine::Ref* sender) {
    lvUpWeaponStat(sender, kPowerStat);
}

void LevelUpLayer::lvUpBullet(engine::Ref* sender) {
    lvUpWeaponStat(sender, kBulletStat);
}

void LevelUpLayer::lvUpPowerForFree(engine::Ref* sender) {
    lvUpWeaponStatForFree(sender, kPowerStat);
}

void LevelUpLayer::lvUpBulletForFree(engine::Ref* sender) {
    lvUpWeaponStatForFree(sender, kBulletStat);
}

// The message's argument is ignored, since the waiting offers already tell which weapon is meant.
void LevelUpLayer::lvUpPowerForFreeSuc(engine::Ref*) {
    lvUpWeaponStatForFreeSuc(kPowerStat);
}

// Takes only offers of the bullet kind, so a waiting power request for the same weapon is left
// untouched.
void LevelUpLayer::lvUpBulletForFreeSuc(engine::Ref*) {
    lvUpWeaponStatForFreeSuc(kBulletStat);
}
