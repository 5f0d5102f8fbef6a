// The hero tab of the shop: one row per hero of the hero table, paid in diamonds.
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "data/JsonRead.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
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

// Anchors a label by its left edge, so its text grows to the right from the given position. The
// name and level line depends on this.
const Point kLeftMiddle(0.f, 0.5f);
const engine::Color3B kLevelColor(0, 255, 0);
// Readable on the light row background (the font's own colour is white).
const engine::Color3B kDescriptionColor(111, 84, 62);
// The hero whose level sets the discount of every shop price.
constexpr int kDiscountHero = 1006;

// Table keys are hero ids written as text. Rows follow the order getMemberNames gives, and a key
// that is not a number would become 0.
std::vector<int> heroIds() {
    std::vector<int> ids;
    for (const std::string& key : GameStatic::getInstance()->heroTable.getMemberNames())
        ids.push_back(std::atoi(key.c_str()));
    return ids;
}

// A missing text comes back as an empty string, because a std::string cannot be built from a null
// pointer.
std::string heroText(int id, const char* key) {
    const char* text =
        jsonread::toCString(jsonread::member(jsonread::byId(GameStatic::getInstance()->heroTable, id), key));
    return text ? text : "";
}

// The price on the lower line of a captioned button, small enough to stay on it.
constexpr float kPriceScale = 0.75f;
// The name and level stop this short of the control's left edge.
constexpr float kControlHalfWidth = 130.f;
// Clear space kept between the level text and the control.
constexpr float kGap = 16.f;

// Takes the result of addRowButton directly, so a button that could not be built is passed over
// here instead of at each call.
void addPrice(WyButton* button, double price) {
    if (!button) return;
    const Size b = button->getContentSize();
    addFittedLabel(button, RkGetFormatNumber(price), Point(0.4f * b.width, 0.35f * b.height), kPriceScale,
                   0.55f * b.width);
}

} // namespace

// The two lists share the same place, so the other one is hidden first. The first call builds the
// hero list and scrolls to the current hero; later calls show the list already there without
// refilling it.
void LevelUpLayer::showRoleList() {
    if (_weaponListView) _weaponListView->setVisible(false);
    if (_roleListView) {
        _roleListView->setVisible(true);
        return;
    }
    _roleListView = makeListView();
    if (_roleListView) makeRoleList(true);
}

void LevelUpLayer::makeRoleList(bool scrollToCurrent) {
    if (!_roleListView) return;
    // The pointers to row buttons are dropped before fillList replaces the rows. makeRoleCell
    // registers the new ones while the list is filled.
    _selectedRoleBtn = nullptr;
    forgetFreeOfferButtons(true);
    fillList(_roleListView, heroIds(), GamePersistence::getInstance()->getCurHeroId(), scrollToCurrent,
             &LevelUpLayer::makeRoleCell);
}

// Fills one row from the hero id in the cell's tag. A locked hero gets the locked row, a hero not
// owned gets a buy button, and an owned one gets a maximum mark, a free offer or a paid level-up.
void LevelUpLayer::makeRoleCell(engine::Node* cell) {
    cell->removeAllChildrenWithCleanup(true);
    const int id = cell->getTag();
    GamePersistence* save = GamePersistence::getInstance();
    GameStatic* tables = GameStatic::getInstance();

    // The unlock stage itself still counts as locked: with an unlock stage of 5, the row opens
    // when the current stage is 6.
    if (save->getCurStage() <= tables->getRoleUnloclStage(id)) {
        levelUpLockedRow(cell, levelUpFrameName("role_icon_jy_%d.png", id),
                         levelUpText(tables->getRoleName(id)), tables->getRoleUnloclStage(id));
        return;
    }

    WyButton* background = addCellBackground(cell, id, _roleListView, &LevelUpLayer::roleSelected);
    const Size c = cell->getContentSize();
    levelUpIconHolder(cell, "weaponIconDi.png", levelUpFrameName("role_icon_%d.png", id), c.height);
    engine::Node* info = engine::Node::create();
    cell->addChild(info);
    const Point nameAt(0.3f * c.width, 0.8f * c.height);
    engine::LabelBMFont* name = addArtLabel(info, heroText(id, "name"), nameAt, kLeftMiddle);
    // Starts on the same point as the name and is moved behind it below, once both widths are
    // known.
    engine::LabelBMFont* level =
        addArtLabel(info, levelUpFrameName("lvl %d", save->getRoleLevel(id)), nameAt, kLeftMiddle);
    if (level) level->setColor(kLevelColor);
    // Name and level together, shrunk when they would reach the control.
    const float nameW = name ? name->getContentSize().width : 0.f;
    const float levelW = level ? level->getContentSize().width : 0.f;
    // For a row 600 wide this is 480 - 130 - 16 - 180 = 154. A name of 120 and a level of 70 need
    // 200 with the gap of 10, so both are scaled by 0.77.
    const float room = 0.8f * c.width - kControlHalfWidth - kGap - nameAt.x;
    const float scale = nameW + 10.f + levelW > room ? room / (nameW + 10.f + levelW) : 1.f;
    if (name) name->setScale(scale);
    if (level) {
        level->setScale(scale);
        // The gap shrinks with the text. In the same example the level starts at 180 + 130 x 0.77
        // = 280.1 and ends at 334, exactly where the room ends.
        level->setPositionX(nameAt.x + (nameW + 10.f) * scale);
    }
    const std::string des = heroText(id, "des");
    // The hero's description serves as the format, and the growth text is put into it.
    const char* text = WyStringFromFormat(des.c_str(), save->getRoleGrowthStr(id), nullptr);
    // The description's box stays under the name line.
    if (engine::LabelTTF* description = engine::LabelTTF::create(
            text ? text : "", "FZYHJW.ttf", 30.f, Size(0.35f * c.width, 0.5f * c.height),
            engine::TextHAlignment::Center, engine::TextVAlignment::Center)) {
        description->setPosition(Point(0.43f * c.width, 0.35f * c.height));
        description->setColor(kDescriptionColor);
        info->addChild(description);
    }

    const Point controlAt(0.8f * c.width, 0.5f * c.height);
    if (!save->roleOwned(id)) {
        // A hero not owned cannot be chosen by pressing the row; the buy button is what remains.
        if (background) background->setTouchEnabled(false);
        const double price = save->getRolePrice(id);
        addPrice(addRowButton(cell,
                              save->enoughDiamond(price) ? "role_enoughBuy.png" : "role_not_enoughBuy.png",
                              id, _roleListView, &LevelUpLayer::buyRole, controlAt),
                 price);
        return;
    }

    // The order matters: a hero at maximum level is never offered a free level, and a free level
    // takes the place of the paid button.
    if (save->isRoleMaxLevel(id)) {
        addFrameSprite(cell, "roleLvMax.png", controlAt);
    } else if (save->isRoleLevelUpFree(id)) {
        addFreeOfferButton(cell, "roleLvUpFree.png", LevelUpFreeOffer{kMsgAdRewardRoleLevelUp, id},
                           _roleListView, &LevelUpLayer::lvUpRoleForFree, controlAt);
    } else {
        const double price = save->getRoleLvUpPrice(id);
        addPrice(addRowButton(cell,
                              save->enoughDiamond(price) ? "role_enoughLvUp.png" : "role_not_enoughLvUp.png",
                              id, _roleListView, &LevelUpLayer::lvUpRole, controlAt),
                 price);
    }

    // Owned heroes alone reach this point. After each rebuild it marks the hero in use again and
    // restores the pointer makeRoleList cleared.
    if (id == save->getCurHeroId() && background) {
        _selectedRoleBtn = background;
        background->setStatus(true);
    }
}

void LevelUpLayer::roleSelected(engine::Ref* sender) {
    auto* button = dynamic_cast<WyButton*>(sender);
    if (!button) return;
    const int id = button->getTag();
    // Pressing the hero already in use changes nothing, which spares the battle a role change and
    // the weapon list a rebuild.
    if (_selectedRoleBtn && _selectedRoleBtn->getTag() == id) return;
    if (_selectedRoleBtn) _selectedRoleBtn->setStatus(false);
    _selectedRoleBtn = button;
    button->setStatus(true);
    if (_battle) _battle->changeRole(id);
    // The weapon rows mark who carries each weapon, and the hero in use just changed.
    makeWeaponList(false);
}

void LevelUpLayer::buyRole(engine::Ref* sender) {
    auto* button = dynamic_cast<WyButton*>(sender);
    if (!button) return;
    const int id = button->getTag();
    GamePersistence* save = GamePersistence::getInstance();
    // Buying again would reset the level of a hero already owned.
    if (save->roleOwned(id)) return;
    const double price = save->getRolePrice(id);
    if (!save->enoughDiamond(price)) {
        WyMessageManager::getInstance()->postMessage(kMsgNotEnoughDiamond);
        return;
    }
    save->costDiamond(price);
    save->getNewRole(id);
    updateSelfDiamond();
    // Must come before makeRoleList, because the effect's place is worked out from the button's
    // position in its row.
    makeBuyEffect(button);
    if (_battle) {
        _battle->makeNewFollower(id);
        _battle->changeRole(id);
    }
    makeRoleList(false);
    // Weapon rows show which hero carries each weapon; hero 1006 also changes their prices.
    if (id == kDiscountHero)
        afterDiscountChange();
    else
        makeWeaponList(false);
    flurryRecord("buy_role", levelUpText(GameStatic::getInstance()->getRoleName(id)));
}

void LevelUpLayer::lvUpRole(engine::Ref* sender) {
    auto* button = dynamic_cast<WyButton*>(sender);
    if (!button) return;
    const int id = button->getTag();
    GamePersistence* save = GamePersistence::getInstance();
    // The price is kept from before the level-up, since the next level may cost a different
    // amount.
    const double price = save->getRoleLvUpPrice(id);
    if (!save->enoughDiamond(price)) {
        WyMessageManager::getInstance()->postMessage(kMsgNotEnoughDiamond);
        return;
    }
    save->costDiamond(price);
    save->levelUpRole(id);
    // Runs after the level has been raised, so the weapon and buff prices are worked out with the
    // new discount.
    if (id == kDiscountHero) afterDiscountChange();
    updateSelfDiamond();
    // The point is taken while the button is still in its row; the next line rebuilds the list.
    makeLvUpEffect(lvUpEffectPoint(button, 0.f));
    makeRoleList(false);
    flurryRecord("levelUp_role", levelUpText(GameStatic::getInstance()->getRoleName(id)));
}

// Asks for the advertisement and leaves the level alone. The level rises in lvUpRoleForFreeSuc
// when the reward message arrives.
void LevelUpLayer::lvUpRoleForFree(engine::Ref* sender) {
    auto* button = dynamic_cast<WyButton*>(sender);
    if (!button) return;
    const int id = button->getTag();
    requestFreeOffer(button, LevelUpFreeOffer{kMsgAdRewardRoleLevelUp, id}, RkStringFromInteger(6));
    flurryRecord("levelUp_roleForFree", levelUpText(GameStatic::getInstance()->getRoleName(id)));
}

// The message's argument is not used: the hero comes from the oldest waiting role offer. An empty
// offer means nothing was waiting or the level is no longer free, and then nothing changes.
void LevelUpLayer::lvUpRoleForFreeSuc(engine::Ref*) {
    const LevelUpFreeOffer offer = takePendingOffer(kMsgAdRewardRoleLevelUp);
    if (offer.isNone()) return;
    GamePersistence::getInstance()->levelUpRole(offer.id);
    if (offer.id == kDiscountHero) afterDiscountChange();
    // Looked up again because the rows may have been rebuilt during the advertisement. Without a
    // button the level still counts, just without the effect.
    if (WyButton* button = freeOfferButton(offer)) makeLvUpEffect(lvUpEffectPoint(button, 0.f));
    makeRoleList(false);
}

// Call after hero 1006 is bought or levelled. The weapon rows are rebuilt with their new prices.
void LevelUpLayer::afterDiscountChange() {
    makeWeaponList(false);
    // The buff panel shows a discounted price too when a buff tab is chosen.
    if (_curDownMenuTag == kLevelUpTabSpeedBuff || _curDownMenuTag == kLevelUpTabGoldBuff)
        makeBuffContent(_curDownMenuTag);
}
