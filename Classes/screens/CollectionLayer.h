#pragma once

#include <string>

#include "screens/LuckyWheel.h"
#include "shell/UIPopup.h"

class GameMainLayer;
class WyButton;

// The stage collection after a stage, titled "fight_win.png" after a win and "fight_lose.png" after
// a loss: pays the stage's gold plus the gold bonus, plainly (the button shows after 2 s) or
// multiplied by the lucky wheel after a rewarded advertisement (placement 3), then opens the upgrade
// shop. A plain collection on an interstitial stage asks for an interstitial. Acts on message 2 only
// after asking for it itself, spins once and pays once.
class CollectionLayer : public UIPopup {
public:
    // A popup after init (no content yet); autoreleased, or null.
    ENGINE_CREATE_FUNC(CollectionLayer)
    // Creates the popup for the battle, builds it and adds it above the screens.
    static CollectionLayer* show(GameMainLayer* battle);

    // UIPopup's init only.
    bool init() override;
    // Builds the content from the battle's stage gold.
    void makeContent(GameMainLayer* battle);
    // The same with the given stage gold (tools and tests).
    void makeContentWithGold(GameMainLayer* battle, double stageGold);
    // Hears messages 2 (showBigWheel), 3 and 4 (showAdsFailed) while on stage.
    std::vector<MessageSubscription> subscriptions() const override;
    // Takes its own way out when the button for it could not be built.
    void onEnter() override;

    // Advertisement button: asks for placement 3.
    void adCollection(engine::Ref* sender);
    // Message 2: the wheel replaces the content.
    void showBigWheel(engine::Ref* argument = nullptr);
    // Spin button: draws the outcome, multiplies both amounts and plays its animation.
    void bigWheelRoll(engine::Ref* sender);
    // The wheel's animation finished: the spin button becomes a collect button with the new amounts.
    void rollOver(SpineModel* model, const std::string& animationName);
    // Collect buttons: pays base and bonus, then slides away and opens the shop.
    void collection(engine::Ref* sender);
    // Opens the upgrade shop on the battle, then closes.
    void collectionOver();
    // Reveals the plain collect button, if it is still there.
    void showColletionBtn();
    // Messages 3 and 4: the advertisement button is live again, if still shown.
    void showAdsFailed(engine::Ref* argument = nullptr);

    // base x (gold buff rate / 100 + hero gold buff / 100), the quotients in single precision.
    static double bonusOf(double base);
    // Shows "<base>" and "+<bonus>" side by side on the button, fitted into fit x its width from
    // left x its width, at height x its height; a bonus that reads 0 is left out.
    static void addAmountPair(WyButton* button, double base, double bonus, float fit, float left,
                              float height);

    double getBaseAmount() const { return _baseAmount; }
    double getBonusAmount() const { return _bonusAmount; }
    engine::Node* getContent() const { return _content; }
    GameMainLayer* getBattle() const { return _battle; }
    WyButton* getAdButton() const { return _adBtn; }
    WyButton* getCollectButton() const { return _collectBtn; }
    SpineModel* getWheelModel() const { return _wheel.model(); }
    WyButton* getWheelButton() const { return _wheel.button(); }

private:
    engine::Node* _content = nullptr;
    GameMainLayer* _battle = nullptr;
    WyButton* _adBtn = nullptr;
    WyButton* _collectBtn = nullptr;
    double _baseAmount = 0.0;
    double _bonusAmount = 0.0;
    LuckyWheelFlow _wheel;
};
