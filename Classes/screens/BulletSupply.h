#pragma once

#include "shell/UIPopup.h"

class GameMainLayer;
class WyButton;

// The offer when a stage's bullets have run out: a watched rewarded advertisement (placement 2)
// resumes the stage with extra bullets; giving up (the button shows after 2 s) ends the battle.
// Exactly one of the two happens, and only the answer to its own request supplies.
class BulletSupply : public UIPopup {
public:
    ENGINE_CREATE_FUNC(BulletSupply)
    // Creates the popup, stores the battle in it and adds it above the screens.
    static BulletSupply* show(GameMainLayer* battle);

    // UIPopup's init, then the content.
    bool init() override;
    void makeContent();
    // The battle screen to call back (not owned); set right after init.
    void setBattle(GameMainLayer* battle) { _battle = battle; }
    GameMainLayer* getBattle() const { return _battle; }
    // Hears messages 1 (getExtraBulletSuc), 3 and 4 (showAdsFailed) while on stage.
    std::vector<MessageSubscription> subscriptions() const override;
    // Takes its own way out when the button for it could not be built.
    void onEnter() override;

    // Supply button: asks for placement 2.
    void getExtraBullet(engine::Ref* sender);
    // Message 1: slides away, then bulletSupplied.
    void getExtraBulletSuc(engine::Ref* argument = nullptr);
    // The battle goes on with the extra bullets; the popup closes.
    void bulletSupplied();
    // Give-up button: slides away, then hideBattleUI.
    void closeBulletSupply(engine::Ref* sender);
    // The battle ends; the popup closes.
    void hideBattleUI();
    // Reveals the give-up button.
    void showBulletSupplyCloseBtn();
    void showAdsFailed(engine::Ref* argument = nullptr);

    engine::Node* getContent() const { return _content; }
    WyButton* getSupplyButton() const { return _supplyBtn; }
    WyButton* getCloseButton() const { return _closeBtn; }

private:
    engine::Node* _content = nullptr;
    GameMainLayer* _battle = nullptr;
    WyButton* _supplyBtn = nullptr;
    WyButton* _closeBtn = nullptr;
    bool _waitingForAd = false;
    // Supplied or given up: the other path is closed.
    bool _done = false;
};
