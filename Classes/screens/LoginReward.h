#pragma once

#include <vector>

#include "shell/UILayer.h"

namespace engine {
class LabelBMFont;
class Sprite;
} // namespace engine
class WyButton;

// The daily login reward: a full-screen panel with the 16-day calendar and today's gold, collected
// plainly or multiplied by 2, 5 or 10 after a rewarded advertisement (placement 1). Collecting
// advances the calendar, and half a second later the panel closes and the offline reward follows
// (or the game clock starts). Pays at most once, and only while on stage.
class LoginReward : public UILayer {
public:
    // A panel after init; autoreleased, or null.
    ENGINE_CREATE_FUNC(LoginReward)
    // Creates the panel and pushes it as a screen (what the battle's reward check does when due).
    static LoginReward* show();

    // UILayer's init, touch on, swallowing on, then the content.
    bool init() override;
    void makeContent();
    // Answers true: nothing behind the panel is touchable while it shows.
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    // Hears messages 0 (rewardTimes), 3 and 4 (showAdsFailed) while on stage.
    std::vector<MessageSubscription> subscriptions() const override;
    // Takes its own way out when the button for it could not be built.
    void onEnter() override;

    // Both collect buttons: the advertisement one asks for placement 1, the plain one pays at once.
    void rewardBtnDown(engine::Ref* sender);
    // Message 0: the advertisement was watched; multiplies and pays.
    void rewardTimes(engine::Ref* argument = nullptr);
    // Messages 3 and 4: the advertisement button is live again.
    void showAdsFailed(engine::Ref* argument = nullptr);
    // Pays the amount, advances the calendar, shows the collect effect at node, closes in 0.5 s.
    void getReward(engine::Node* node);
    // Removes the panel, then opens the offline reward when due, else starts the game clock.
    void checkOffLineReward(float dt = 0.f);

    // Day i's amount: price x 1.04^i.
    static double dayAmount(double price, int day);

    double getRewardAmount() const { return _rewardAmount; }
    WyButton* getAdButton() const { return _adBtn; }
    WyButton* getFetchButton() const { return _fetchBtn; }
    engine::Sprite* getBackground() const { return _bg; }
    // The 16 day tiles in calendar order.
    const std::vector<engine::Sprite*>& getDayTiles() const { return _tiles; }
    // The amount on the advertisement's side: today's, then what the advertisement paid.
    engine::LabelBMFont* getAdAmountLabel() const { return _adAmountLabel; }
    bool isPaid() const { return _paid; }

private:
    double _rewardAmount = 0.0;
    WyButton* _adBtn = nullptr;
    WyButton* _fetchBtn = nullptr;
    engine::Sprite* _bg = nullptr;
    engine::LabelBMFont* _adAmountLabel = nullptr;
    std::vector<engine::Sprite*> _tiles;
    // An advertisement was asked for and its answer is still due.
    bool _waitingForAd = false;
    // Today's reward was paid: no button or message pays again.
    bool _paid = false;
    // The advertisement multiplied the payment: the panel shows it a little longer before closing.
    bool _multiplied = false;
    // The plain side's icon and the advertisement side's "x2 to x10" badge.
    engine::Sprite* _fetchIcon = nullptr;
    engine::Sprite* _adBadge = nullptr;
};
