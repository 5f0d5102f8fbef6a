#pragma once

#include "shell/UIPopup.h"

class GameMainLayer;
class WyButton;

// The bird's offer: 5 diamonds for a watched rewarded advertisement (placement 7), after which the
// bird leaves the battle; the close button leaves the bird where it is and pays nothing. Pays
// once, only for its own request, and never once it has begun to close.
class BirdDiamond : public UIPopup {
public:
    ENGINE_CREATE_FUNC(BirdDiamond)
    // Creates the popup for the battle, builds it and adds it above the screens.
    static BirdDiamond* show(GameMainLayer* battle);

    // UIPopup's init only.
    bool init() override;
    void makeContent(GameMainLayer* battle);
    // Hears messages 13 (getDiamdonSuc), 3 and 4 (showAdsFailed) while on stage.
    std::vector<MessageSubscription> subscriptions() const override;
    // Takes its own way out when the button for it could not be built.
    void onEnter() override;

    // Diamond button: asks for placement 7.
    void getDiamond(engine::Ref* sender);
    // Message 13: pays 5 diamonds, slides away, then collectionOver.
    void getDiamdonSuc(engine::Ref* argument = nullptr);
    // The bird leaves the battle; the popup closes.
    void collectionOver();
    // Close button: slides away and closes; the bird stays.
    void closeLayer(engine::Ref* sender);
    void showAdsFailed(engine::Ref* argument = nullptr);

    engine::Node* getContent() const { return _content; }
    WyButton* getDiamondButton() const { return _diamondBtn; }
    WyButton* getCloseButton() const { return _closeBtn; }

private:
    engine::Node* _content = nullptr;
    GameMainLayer* _battle = nullptr;
    WyButton* _diamondBtn = nullptr;
    WyButton* _closeBtn = nullptr;
    bool _waitingForAd = false;
    // Paid or closing: nothing more happens but the slide and the close.
    bool _done = false;
};
