/*
 * Picks the button that answers a popup by searching a table of type tests, each paired with a
 * function that chooses the button. The first matching entry wins, and a popup that matches none
 * comes back as not known, which leaves the caller to look among the close buttons.
 */
#include "host/autoplay/PopupAnswers.h"

#include <functional>

#include "host/autoplay/SceneProbe.h"
#include "screens/BirdDiamond.h"
#include "screens/BulletSupply.h"
#include "screens/CollectionLayer.h"
#include "screens/OfflineReward.h"
#include "screens/RkAlertView.h"
#include "screens/SetingsLayer.h"
#include "shell/UIPopup.h"

namespace host {

namespace {

struct Entry {
    std::function<bool(UIPopup*)> is;
    std::function<WyButton*(UIPopup*, bool adsWanted)> press;
};

// The static_cast relies on the dynamic_cast in the test beside it: call press only on a popup
// that its own entry accepted.
template <class T, class Press> Entry entry(Press press) {
    return Entry{
        [](UIPopup* popup) { return dynamic_cast<T*>(popup) != nullptr; },
        [press](UIPopup* popup, bool adsWanted) { return press(*static_cast<T*>(popup), adsWanted); }};
}

// The wheel's button spins, then collects the multiplied amount; without it the advertisement
// button when it is wanted, else the plain collect.
template <class Reward> WyButton* collect(Reward& reward, bool adsWanted) {
    if (reward.getWheelButton()) return reward.getWheelButton();
    return adsWanted ? reward.getAdButton() : reward.getCollectButton();
}

const std::vector<Entry>& answers() {
    // Built on the first call and kept; entries hold no popup, so none can outlive its screen
    // here.
    static const std::vector<Entry> table = {
        entry<RkAlertView>([](RkAlertView& alert, bool) { return alert.getOkButton(); }),
        entry<SetingsLayer>([](SetingsLayer& settings, bool) { return settings.getCloseButton(); }),
        // With advertisements the diamond button goes dead until the answer comes; it is waited for.
        entry<BirdDiamond>([](BirdDiamond& bird, bool adsWanted) {
            return adsWanted ? bird.getDiamondButton() : bird.getCloseButton();
        }),
        entry<BulletSupply>([](BulletSupply& supply, bool adsWanted) {
            return adsWanted ? supply.getSupplyButton() : supply.getCloseButton();
        }),
        entry<CollectionLayer>(collect<CollectionLayer>),
        entry<OfflineReward>(collect<OfflineReward>),
    };
    return table;
}

} // namespace

PopupAnswer answerFor(UIPopup* popup, bool adsWanted) {
    for (const Entry& e : answers()) {
        if (e.is(popup)) return PopupAnswer{true, e.press(popup, adsWanted)};
    }
    return PopupAnswer{};
}

// Buttons are matched by the method they call, not by whether they can be pressed now, so hidden
// or disabled ones are returned too.
std::vector<WyButton*> closeButtonsOf(UIPopup* popup) {
    return probe::buttonsCalling(popup, &UIPopup::onCloseSender);
}

} // namespace host
