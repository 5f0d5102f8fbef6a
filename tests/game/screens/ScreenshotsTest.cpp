#include <functional>

#include "PopupScenario.h"
#include "engine/render/SoftwareBackend.h"
#include "screens/BirdDiamond.h"
#include "screens/BulletSupply.h"
#include "screens/CollectionLayer.h"
#include "screens/LoginReward.h"
#include "screens/OfflineReward.h"
#include "screens/RkAlertView.h"
#include "screens/SetingsLayer.h"
#include "screens/UnlockItem.h"

using namespace popups_test;

namespace {
struct Shot {
    const char* name;
    std::function<void(PopupGame&)> open;
    // The player comes back owed an offline reward (the battle screen opens it on entry).
    bool away = false;
};

OfflineReward* openOffline(PopupGame& game) {
    return game.opened<OfflineReward>([] { return OfflineReward::show(); });
}

class PopupPictures : public testing::TestWithParam<Shot> {};
} // namespace

// Each popup drawn by the software backend after it settled (saved beside the build for a look);
// the popup's middle is not left blank. Only the popup drawn is open: another popup's backdrop
// under it would darken the picture.
TEST_P(PopupPictures, DrawsSomething) {
    Start s;
    s.save = [](GamePersistence* save) { save->getNewWeapon(3004); };
    if (GetParam().away) s.away = 3 * 3600 + 60;
    PopupGame game(s);
    engine::SoftwareBackend backend(621, 1104);
    engine::Director::getInstance()->setRenderBackend(&backend);
    backend.setDesignSize(engine::Director::getInstance()->getWinSize());
    GetParam().open(game);
    EXPECT_LE(ScreenUI::instance()->getGameLayerChildren().size(), 1u);
    game.stepSeconds(3.5);
    backend.savePng(std::string(SWINGSHOT_BINARY_DIR) + "/popup_" + GetParam().name + ".png");
    int lit = 0;
    for (int y = 1; y < 10; ++y)
        for (int x = 1; x < 10; ++x) {
            engine::Color4B p = backend.pixelAtDesignPoint(engine::Point(124.2f * x, 220.8f * y));
            lit += (p.r + p.g + p.b) > 60;
        }
    EXPECT_GT(lit, 10);
    engine::Director::getInstance()->setRenderBackend(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Each, PopupPictures,
    testing::Values(Shot{"login", [](PopupGame&) { LoginReward::show(); }},
                    Shot{"offline", [](PopupGame& g) { openOffline(g); }, true},
                    Shot{"wheel",
                         [](PopupGame& g) {
                             OfflineReward* p = openOffline(g);
                             g.stepSeconds(0.6);
                             g.press(p->getAdButton());
                             g.hostEvent("rewardAdsOver", "3");
                         },
                         true},
                    Shot{"collection",
                         [](PopupGame& g) {
                             CollectionLayer* p = CollectionLayer::create();
                             p->makeContentWithGold(g.battle(), 1234);
                             ScreenUI::instance()->addGameLayerChild(p);
                         }},
                    Shot{"bird", [](PopupGame& g) { BirdDiamond::show(g.battle()); }},
                    Shot{"supply", [](PopupGame& g) { BulletSupply::show(g.battle()); }},
                    Shot{"unlock", [](PopupGame&) { UnlockItem::show(3002, 1002); }},
                    Shot{"settings", [](PopupGame&) { SetingsLayer::show(); }},
                    Shot{"alert", [](PopupGame&) { RkAlertView::show("No Advertisements"); }}),
    [](const testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });
