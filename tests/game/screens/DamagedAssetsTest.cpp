// Every popup and the shop with one of its files damaged: none of them leaves the game waiting. A
// popup that cannot build its way out takes it by itself (paying a reward as its plain button would,
// declining an offer); one that lost only decoration is still left the usual way.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PopupScenario.h"
#include "screens/BirdDiamond.h"
#include "screens/BulletSupply.h"
#include "screens/CollectionLayer.h"
#include "screens/LevelUpLayer.h"
#include "screens/LoginReward.h"
#include "screens/OfflineReward.h"
#include "screens/RkAlertView.h"
#include "screens/SetingsLayer.h"
#include "screens/UnlockItem.h"

using namespace popups_test;
namespace fs = std::filesystem;

namespace {

// The buttons of every popup are frames of this sheet, the shop's of the other.
const char* const kButtons = "TP/Enemies.sst";
const char* const kShopButtons = "TP/commonUI.sst";

// A folder holding the first bytes of one shipped file, under its asset name.
std::string damagedCopy(const testing_support::TempDir& dir, const std::string& file, std::size_t keep) {
    std::ifstream in(std::string(SWINGSHOT_ASSETS_DIR) + "/" + file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string root = dir.file("damaged");
    fs::create_directories(fs::path(root + "/" + file).parent_path());
    std::ofstream(root + "/" + file, std::ios::binary) << bytes.substr(0, std::min(keep, bytes.size()));
    return root;
}

CollectionLayer* openCollection(PopupGame& game, double stageGold) {
    CollectionLayer* popup = CollectionLayer::create();
    popup->makeContentWithGold(game.battle(), stageGold);
    ScreenUI::instance()->addGameLayerChild(popup);
    return popup;
}

// The wheel through a watched advertisement, then the spin; answers the paid multiple's seed.
template <class Popup> void spinTheWheel(PopupGame& game, Popup* popup) {
    game.stepSeconds(0.6);
    game.press(popup->getAdButton());
    game.hostEvent("rewardAdsOver", "3");
    game.press(popup->getWheelButton(), seedFor({5, 2}));
}

struct Case {
    const char* name;
    const char* file;
    std::size_t keep; // bytes of the file left
    Start start;
    // Opens the popup and does what a player would; the check follows after a few more seconds.
    std::function<void(PopupGame&)> play;
    std::function<void(PopupGame&)> check;
};

Start loginDue() {
    Start s;
    s.loginDue = true;
    return s;
}

// Three hours' offline reward with weapon 3004: three tenths of its price in the shipped table.
double threeHours() {
    return 3 * GameStatic::getInstance()->getWeaponOrigiPrice(3004) / 10.0;
}

Start awayWithAWeapon() {
    Start s;
    s.away = 3 * 3600;
    s.save = [](GamePersistence* save) { save->getNewWeapon(3004); };
    return s;
}

template <class T> void expectClosed(PopupGame& game) {
    EXPECT_EQ(game.findFirst<T>(), nullptr) << "still waiting on the popup";
}

void expectLoginTaken(PopupGame& game) {
    expectClosed<LoginReward>(game);
    EXPECT_EQ(game.save()->getLoginRewardIndex(), 1) << "the plain reward was taken";
}

void expectCollectedIntoTheShop(PopupGame& game, double paid) {
    expectClosed<CollectionLayer>(game);
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), paid);
    EXPECT_NE(game.findFirst<LevelUpLayer>(), nullptr) << "the shop follows the collection";
}

std::vector<Case> cases() {
    return {
        {"login reward, background", "loginRewardBg.png", 100, loginDue(), [](PopupGame&) {},
         expectLoginTaken},
        {"login reward, buttons", kButtons, 3000, loginDue(), [](PopupGame&) {}, expectLoginTaken},
        {"offline reward, buttons", kButtons, 3000, awayWithAWeapon(), [](PopupGame&) {},
         [](PopupGame& game) {
             expectClosed<OfflineReward>(game);
             EXPECT_DOUBLE_EQ(game.save()->getCurGold(), threeHours());
             EXPECT_FALSE(game.save()->isShowOffLineReward()) << "the game clock runs again";
         }},
        {"offline reward, wheel skeleton", "zhuanpan.json", 700, awayWithAWeapon(),
         [](PopupGame& game) {
             OfflineReward* popup = game.findFirst<OfflineReward>();
             ASSERT_NE(popup, nullptr);
             spinTheWheel(game, popup);
             // No spin to watch: it settles on the drawn outcome at once.
             ASSERT_NE(popup->getWheelButton(), nullptr);
             game.press(popup->getWheelButton());
         },
         [](PopupGame& game) {
             expectClosed<OfflineReward>(game);
             EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 5 * threeHours());
         }},
        {"stage collection, buttons", kButtons, 3000, Start(),
         [](PopupGame& game) { openCollection(game, 100); },
         [](PopupGame& game) { expectCollectedIntoTheShop(game, 100); }},
        {"stage collection, character", "nainai.json", 300, Start(),
         [](PopupGame& game) {
             CollectionLayer* popup = openCollection(game, 100);
             game.stepSeconds(2.6);
             game.press(popup->getCollectButton());
         },
         [](PopupGame& game) { expectCollectedIntoTheShop(game, 100); }},
        {"stage collection, wheel skeleton", "zhuanpan.json", 700, Start(),
         [](PopupGame& game) {
             CollectionLayer* popup = openCollection(game, 100);
             spinTheWheel(game, popup);
             ASSERT_NE(popup->getWheelButton(), nullptr);
             game.press(popup->getWheelButton());
         },
         [](PopupGame& game) { expectCollectedIntoTheShop(game, 500); }},
        {"stage collection, wheel atlas", "zhuanpan.atlas", 0, Start(),
         [](PopupGame& game) {
             CollectionLayer* popup = openCollection(game, 100);
             spinTheWheel(game, popup);
             ASSERT_NE(popup->getWheelButton(), nullptr);
             game.press(popup->getWheelButton());
         },
         [](PopupGame& game) { expectCollectedIntoTheShop(game, 500); }},
        {"bird's diamonds, buttons", kButtons, 3000, Start(),
         [](PopupGame& game) { BirdDiamond::show(game.battle()); },
         [](PopupGame& game) {
             expectClosed<BirdDiamond>(game);
             EXPECT_DOUBLE_EQ(game.save()->getCurDiamond(), 0.0) << "declined, not paid";
         }},
        {"bullet supply, buttons", kButtons, 3000, Start(),
         [](PopupGame& game) {
             BulletSupply::show(game.battle());
             // Declined: the battle ends into its collection, which cannot show either.
             game.stepSeconds(3);
         },
         [](PopupGame& game) {
             expectClosed<BulletSupply>(game);
             expectClosed<CollectionLayer>(game);
             EXPECT_NE(game.findFirst<LevelUpLayer>(), nullptr);
         }},
        {"bullet supply, character", "yeye.json", 300, Start(),
         [](PopupGame& game) {
             BulletSupply* popup = BulletSupply::show(game.battle());
             game.stepSeconds(2.6);
             game.press(popup->getCloseButton());
         },
         [](PopupGame& game) { expectClosed<BulletSupply>(game); }},
        {"unlock notice, buttons", kButtons, 3000, Start(), [](PopupGame&) { UnlockItem::show(3002, 1002); },
         expectClosed<UnlockItem>},
        {"unlock notice, glow", "ui_meiri_guang.json", 300, Start(),
         [](PopupGame& game) {
             UnlockItem* popup = UnlockItem::show(3002, 1002);
             game.stepSeconds(0.5);
             game.press(popup->getOkButton());
         },
         expectClosed<UnlockItem>},
        {"settings, buttons", kButtons, 3000, Start(), [](PopupGame&) { SetingsLayer::show(); },
         expectClosed<SetingsLayer>},
        {"notice, buttons", kButtons, 3000, Start(),
         [](PopupGame&) { RkAlertView::show("No Advertisements"); }, expectClosed<RkAlertView>},
        {"shop, buttons", kShopButtons, 3000, Start(),
         [](PopupGame& game) {
             LevelUpLayer* shop = LevelUpLayer::show(game.battle());
             game.stepSeconds(1.5);
             // The restart area is no frame: it is there whatever the sheet.
             game.press(shop->getRestartButton());
         },
         [](PopupGame& game) {
             expectClosed<LevelUpLayer>(game);
             EXPECT_EQ(game.battle()->getBattleState(), Fighting) << "the next stage began";
         }},
    };
}

} // namespace

// One game per case, each from its own damaged copy.
class DamagedAssets : public testing::TestWithParam<std::size_t> {};

TEST_P(DamagedAssets, NoPopupLeavesTheGameWaiting) {
    const Case c = cases().at(GetParam());
    testing_support::TempDir dir;
    Start start = c.start;
    start.assetsFirst = damagedCopy(dir, c.file, c.keep);
    PopupGame game(start);
    c.play(game);
    if (HasFatalFailure()) return;
    game.stepSeconds(4);
    c.check(game);
}

INSTANTIATE_TEST_SUITE_P(EachPopup, DamagedAssets, testing::Range<std::size_t>(0, cases().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name = cases().at(info.param).name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });
