#pragma once

#include <string>

#include "screens/LuckyWheel.h"
#include "shell/UIPopup.h"

class WyButton;

// The offline reward: gold for the whole hours away (at most 10), slid in from the top with a
// character. Collected plainly (the button shows after 2 s) or, after a rewarded advertisement
// (placement 3), through the lucky wheel that multiplies it. Closing starts the game clock.
// Acts on message 2 only after asking for it itself, spins once and pays once.
class OfflineReward : public UIPopup {
public:
    // A popup after init; autoreleased, or null.
    ENGINE_CREATE_FUNC(OfflineReward)
    // Creates the popup and adds it above the screens.
    static OfflineReward* show();

    // UIPopup's init, then the content.
    bool init() override;
    void makeContent();
    // Hears messages 2 (showBigWheel), 3 and 4 (showAdsFailed) while on stage.
    std::vector<MessageSubscription> subscriptions() const override;
    // Takes its own way out when the button for it could not be built.
    void onEnter() override;

    // Advertisement button: asks for placement 3.
    void adCollection(engine::Ref* sender);
    // Message 2: the wheel replaces the content.
    void showBigWheel(engine::Ref* argument = nullptr);
    // Spin button: draws the outcome, multiplies the amount and plays its animation.
    void bigWheelRoll(engine::Ref* sender);
    // The wheel's animation finished: the spin button becomes a collect button with the new amount.
    void rollOver(SpineModel* model, const std::string& animationName);
    // Collect buttons: pays, then slides away and closes.
    void collection(engine::Ref* sender);
    // Closes and starts the game clock.
    void collectionOver();
    // Reveals the plain collect button, if it is still there.
    void showRewardBtn();
    // Messages 3 and 4: the advertisement button is live again, if still shown.
    void showAdsFailed(engine::Ref* argument = nullptr);

    double getRewardAmount() const { return _rewardAmount; }
    engine::Node* getContent() const { return _content; }
    WyButton* getAdButton() const { return _adBtn; }
    WyButton* getCollectButton() const { return _collectBtn; }
    SpineModel* getWheelModel() const { return _wheel.model(); }
    WyButton* getWheelButton() const { return _wheel.button(); }

private:
    double _rewardAmount = 0.0;
    engine::Node* _content = nullptr;
    WyButton* _adBtn = nullptr;
    WyButton* _collectBtn = nullptr;
    LuckyWheelFlow _wheel;
};
