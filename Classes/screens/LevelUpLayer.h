#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "shell/UIPopup.h"

class GameMainLayer;
class MyScrollView;
class WyButton;

namespace engine {
class LabelBMFont;
class Node;
} // namespace engine

// Tags of the shop's tab buttons; the tab handlers dispatch on them.
enum {
    kLevelUpTabWeapon = 100,
    kLevelUpTabRole = 101,
    kLevelUpTabVip = 102,
    kLevelUpTabSpeedBuff = 103,
    kLevelUpTabGoldBuff = 104,
    kLevelUpTabShowUpgrades = 105,
    // No tab chosen yet.
    kLevelUpTabNone = 99,
};

// One of a weapon's two levels (power, bullets): what the shop's weapon rows tell apart.
struct LevelUpWeaponStat;

// A free level-up offered for a rewarded advertisement: what it levels, named by the message that
// grants it (9 weapon power, 10 weapon bullets, 11 hero level), and the weapon or hero id.
struct LevelUpFreeOffer {
    int kind = 0;
    int id = 0;
    bool isNone() const { return kind == 0; }
    bool operator==(const LevelUpFreeOffer& o) const { return kind == o.kind && id == o.id; }
};

// The upgrade shop between stages: a currency bar, a bottom panel with the restart area and the
// buff bar (speed buff, show upgrades, gold buff), and an upgrade panel that slides in with the
// weapon list and the hero list. Weapons and buffs are paid in gold, heroes in diamonds; a refused
// purchase posts message 6 or 7, the vip tab message 8. Every change rebuilds the rows from the
// save; the scroll positions survive. Tapping the restart area slides everything away, starts the
// next stage on the battle screen once and closes the shop. Main loop thread only.
//
// A free level-up remembers what was offered, not the button that offered it (rows are rebuilt
// and their buttons destroyed). Every request waits on its own, in the order asked: messages 9 to
// 11 grant the oldest waiting offer of their placement exactly once, and only while it is still a
// free level; messages 3 and 4, which do not say which request failed, end the oldest waiting one
// (the host answers in order) and switch back on whichever button now stands for it. A reward
// that nobody in this shop asked for grants nothing.
class LevelUpLayer : public UIPopup {
public:
    // A shop after init, without content; autoreleased, or null.
    ENGINE_CREATE_FUNC(LevelUpLayer)
    // Creates the shop for the battle screen, builds it and adds it above the screens; the shop
    // or null. This is what the battle screen's showLevelUpLayer opens.
    static LevelUpLayer* show(GameMainLayer* battle);

    LevelUpLayer();
    ~LevelUpLayer() override;

    // UIPopup's init only.
    bool init() override;
    // Builds the shop for the battle screen (not owned; it outlives the shop). Once.
    void makeContent(GameMainLayer* battle);
    // Hears messages 3 and 4 (showAdsFailed) and 9, 10, 11 (the free level-ups) while on stage.
    std::vector<MessageSubscription> subscriptions() const override;

    // Frame.
    void upMenuBtnDown(engine::Ref* sender);
    void downMenuBtnDown(engine::Ref* sender);
    // Each top (bottom) tab shows its selected state when its tag equals tag.
    void updateUpMenuBtns(int tag);
    void updateDownMenuBtns(int tag);
    // Switches the bottom tabs' touch handling on or off.
    void setDownMenuEnable(bool enable);
    // Slides the upgrade panel in (0.8 s) when it is above the screen, else out.
    void moveWeaponUpLayer();
    void weaponUpLayerMoveOver();
    // Labels from the save.
    void updateSelfGold();
    void updateSelfDiamond();
    // Slides everything away (1 s), then newStage. Acts once.
    void restartGame(engine::Ref* sender);
    // The battle screen's next stage, then closes the shop. Acts once.
    void newStage();
    // Opens the unlock notice when the cleared stage unlocked a weapon or a hero.
    void showUnlockItem();
    // Particle effects on the upgrade panel, removed after 1 s: near a bought row, at a world point.
    void makeBuyEffect(engine::Node* node);
    void makeLvUpEffect(const engine::Point& point);
    // Messages 3 and 4: the pending free level-up request is over; its button is usable again.
    void showAdsFailed(engine::Ref* argument = nullptr);

    // Weapon list.
    void showWeaponList();
    // Rebuilds every weapon row; scrollToCurrent brings the weapon in use to the top.
    void makeWeaponList(bool scrollToCurrent);
    void makeWeaponCell(engine::Node* cell);
    void weaponSelected(engine::Ref* sender);
    void buyWeapon(engine::Ref* sender);
    void lvUpPower(engine::Ref* sender);
    void lvUpBullet(engine::Ref* sender);
    // Asks for a rewarded advertisement (placements 4 and 5).
    void lvUpPowerForFree(engine::Ref* sender);
    void lvUpBulletForFree(engine::Ref* sender);
    // Messages 9 and 10.
    void lvUpPowerForFreeSuc(engine::Ref* argument = nullptr);
    void lvUpBulletForFreeSuc(engine::Ref* argument = nullptr);

    // Hero list.
    void showRoleList();
    void makeRoleList(bool scrollToCurrent);
    void makeRoleCell(engine::Node* cell);
    void roleSelected(engine::Ref* sender);
    void buyRole(engine::Ref* sender);
    void lvUpRole(engine::Ref* sender);
    // Asks for a rewarded advertisement (placement 6).
    void lvUpRoleForFree(engine::Ref* sender);
    // Message 11.
    void lvUpRoleForFreeSuc(engine::Ref* argument = nullptr);

    // Buff panel.
    // Fills the buff panel for tab 103 (speed buff) or any other tag (gold buff).
    void makeBuffContent(int tag);
    void lvUpBuff(engine::Ref* sender);

    // Read by tests and tools.
    GameMainLayer* getBattle() const { return _battle; }
    engine::Node* getUpgradePanel() const { return _upgradePanel; }
    engine::Node* getBottomPanel() const { return _bottomPanel; }
    engine::Node* getCurrencyBar() const { return _currencyBar; }
    engine::Node* getBuffPanel() const { return _buffPanel; }
    const std::vector<WyButton*>& getTopTabButtons() const { return _upMenuBtns; }
    const std::vector<WyButton*>& getDownTabButtons() const { return _downMenuBtns; }
    WyButton* getSelectedWeaponButton() const { return _selectedWeaponBtn; }
    WyButton* getSelectedRoleButton() const { return _selectedRoleBtn; }
    engine::LabelBMFont* getGoldLabel() const { return _goldLabel; }
    engine::LabelBMFont* getDiamondLabel() const { return _diamondLabel; }
    int getCurUpMenuTag() const { return _curUpMenuTag; }
    int getCurDownMenuTag() const { return _curDownMenuTag; }
    MyScrollView* getWeaponListView() const { return _weaponListView; }
    MyScrollView* getRoleListView() const { return _roleListView; }
    WyButton* getRestartButton() const { return _restartBtn; }
    // The glow of the best help after a lost stage, or null.
    engine::Node* getHelpGlow() const { return _helpGlow; }
    bool isPanelMoving() const { return _isPanelMoving; }
    // The oldest free level-up still waiting for its advertisement, or none.
    LevelUpFreeOffer getPendingFreeOffer() const;
    // The button of the current rows that offers the oldest waiting free level-up, or null.
    WyButton* getPendingFreeOfferButton() const;

private:
    // A list view with the shop's list configuration, added to the upgrade panel.
    MyScrollView* makeListView();
    // Empties the view and builds one cell per id with the builder; scrolls to current when asked.
    void fillList(MyScrollView* view, const std::vector<int>& ids, int currentId, bool scrollToCurrent,
                  void (LevelUpLayer::*makeCell)(engine::Node*));
    // The row background shared by for-sale and owned rows; the cell takes its size.
    WyButton* addCellBackground(engine::Node* cell, int id, MyScrollView* view,
                                void (LevelUpLayer::*selected)(engine::Ref*));
    // A row button of the frame at pos in the cell, limited to the view's rectangle.
    WyButton* addRowButton(engine::Node* parent, const char* frame, int id, MyScrollView* view,
                           void (LevelUpLayer::*callback)(engine::Ref*), const engine::Point& pos);
    // A free-offer row button; built switched off while its offer waits for its advertisement.
    WyButton* addFreeOfferButton(engine::Node* parent, const char* frame, const LevelUpFreeOffer& offer,
                                 MyScrollView* view, void (LevelUpLayer::*callback)(engine::Ref*),
                                 const engine::Point& pos);
    // Forgets the free-offer buttons of the rows about to be rebuilt.
    void forgetFreeOfferButtons(bool roles);
    WyButton* freeOfferButton(const LevelUpFreeOffer& offer) const;
    // Adds the offer to the waiting requests (once) and asks for the placement.
    void requestFreeOffer(engine::Ref* sender, const LevelUpFreeOffer& offer, const char* placement);
    // Takes the oldest waiting offer of the kind; answers it if it is still a free level, else none.
    LevelUpFreeOffer takePendingOffer(int kind);
    // World point of the level-up effect for a row button: its world position, -0.6 W in x, plus dy.
    engine::Point lvUpEffectPoint(engine::Node* button, float dy) const;
    // Refreshes what shows a price after the discount hero changed.
    void afterDiscountChange();
    // A weapon row's control for the stat at pos: the max mark, the free offer or the paid level-up.
    // Answers it, and whether it can be taken now (free, or a price the gold covers).
    engine::Node* addWeaponStatControl(engine::Node* cell, int id, const LevelUpWeaponStat& stat,
                                       const engine::Point& pos, bool* takeable);
    // After a lost stage: the glow on the weapon in use's control that adds the most damage to its
    // magazine among those that can be taken now, if any. Only a picture.
    void markMostHelpful(int id, engine::Node* power, bool powerTakeable, engine::Node* bullets,
                         bool bulletsTakeable);
    // Paid level-up of the stat for the row button's weapon (tag), in gold.
    void lvUpWeaponStat(engine::Ref* sender, const LevelUpWeaponStat& stat);
    // Asks for the stat's free level-up advertisement.
    void lvUpWeaponStatForFree(engine::Ref* sender, const LevelUpWeaponStat& stat);
    // The advertisement granted the stat's pending free level-up.
    void lvUpWeaponStatForFreeSuc(const LevelUpWeaponStat& stat);

    GameMainLayer* _battle = nullptr;
    engine::Node* _upgradePanel = nullptr;
    engine::Node* _bottomPanel = nullptr;
    engine::Node* _currencyBar = nullptr;
    std::vector<WyButton*> _upMenuBtns;
    std::vector<WyButton*> _downMenuBtns;
    WyButton* _selectedWeaponBtn = nullptr;
    WyButton* _selectedRoleBtn = nullptr;
    engine::LabelBMFont* _goldLabel = nullptr;
    engine::LabelBMFont* _diamondLabel = nullptr;
    int _curUpMenuTag = kLevelUpTabNone;
    int _curDownMenuTag = kLevelUpTabNone;
    MyScrollView* _weaponListView = nullptr;
    MyScrollView* _roleListView = nullptr;
    WyButton* _restartBtn = nullptr;
    bool _isPanelMoving = false;
    std::vector<LevelUpFreeOffer> _pendingOffers;
    engine::Node* _buffPanel = nullptr;

    // The free-offer buttons of the rows as they stand; entries go with their rows' rebuild.
    struct FreeOfferButton {
        LevelUpFreeOffer offer;
        WyButton* button;
    };
    std::vector<FreeOfferButton> _freeOfferButtons;
    bool _leaving = false;
    bool _stageStarted = false;
    // The shop follows a lost stage; a row's control glows as the best help (then the upgrades tab
    // does too).
    bool _afterLoss = false;
    engine::Node* _helpGlow = nullptr;
};
