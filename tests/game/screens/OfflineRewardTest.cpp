#include "screens/OfflineReward.h"
#include "PopupScenario.h"
#include "data/GameStatic.h"
#include "kit/WyUtils.h"
#include "screens/CollectionLayer.h"
#include "screens/LuckyWheel.h"

using namespace popups_test;

namespace {
// The price of weapon 3004, the player's dearest, in the shipped table.
double dearestPrice() {
    return GameStatic::getInstance()->getWeaponOrigiPrice(3004);
}

// Back after the seconds away, today's login reward already taken.
Start awayFor(std::time_t seconds) {
    Start s;
    s.away = seconds;
    s.save = [](GamePersistence* save) { save->getNewWeapon(3004); };
    return s;
}

OfflineReward* openOffline(PopupGame& game) {
    return game.opened<OfflineReward>([] { return OfflineReward::show(); });
}
} // namespace

TEST(OfflineReward, TwentyFiveHoursAwayPaysTheTenHourCap) {
    PopupGame game(awayFor(25 * 3600));
    ASSERT_TRUE(game.save()->isShowOffLineReward());
    OfflineReward* popup = openOffline(game);
    ASSERT_NE(popup, nullptr);
    EXPECT_DOUBLE_EQ(popup->getRewardAmount(), 10 * dearestPrice() / 10);
    EXPECT_EQ(game.texts(popup->getAdButton()), std::vector<std::string>{RkGetFormatNumber(dearestPrice())});
    // The plain button appears only after the slide and the pause.
    EXPECT_FALSE(popup->getCollectButton()->isVisible());
    game.press(popup->getCollectButton());
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 0.0);
    game.stepSeconds(2.6);
    EXPECT_TRUE(popup->getCollectButton()->isVisible());
    EXPECT_FLOAT_EQ(popup->getCollectButton()->getScale(), 1.f);

    game.press(popup->getCollectButton());
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), dearestPrice());
    EXPECT_EQ(game.analyticsCount("OffLineReward_withoutAds", "null"), 1u);
    game.stepSeconds(1.2);
    EXPECT_EQ(game.findFirst<OfflineReward>(), nullptr);
    // The game clock started: the game time is now.
    EXPECT_EQ(game.save()->baseInfo["gameTime"].asInt64(), kFirstStart + 25 * 3600);
    EXPECT_FALSE(game.save()->isShowOffLineReward());
}

// The game time is stamped with the payment, not 1.1 s later when the clock starts: a game sent
// to the background and killed right after collecting does not pay again at its next start.
TEST(OfflineReward, AGameKilledRightAfterCollectingDoesNotPayAgain) {
    PopupGame game(awayFor(25 * 3600));
    OfflineReward* popup = openOffline(game);
    game.stepSeconds(2.6);
    game.press(popup->getCollectButton());
    ASSERT_DOUBLE_EQ(game.save()->getCurGold(), dearestPrice());
    ASSERT_NE(game.findFirst<OfflineReward>(), nullptr) << "still sliding away";

    // The next start reads only what was stored.
    GamePersistence* save = game.save();
    save->initLoad();
    EXPECT_DOUBLE_EQ(save->getCurGold(), dearestPrice());
    EXPECT_EQ(save->baseInfo["gameTime"].asInt64(), kFirstStart + 25 * 3600);
    EXPECT_FALSE(save->isShowOffLineReward());
    EXPECT_DOUBLE_EQ(save->getOfflineReward(), 0.0);
}

// A run with the clock set a day back, then one at the true time: no time away was spent, so no
// reward is due.
TEST(OfflineReward, AClockSetBackAndForwardAgainPaysNothing) {
    PopupGame game(awayFor(60));
    ASSERT_EQ(game.findFirst<OfflineReward>(), nullptr);
    const std::int64_t stamped = game.save()->baseInfo["gameTime"].asInt64();
    ASSERT_EQ(stamped, kFirstStart + 60) << "the game clock started";

    engine::Clock::setFixedTime(kFirstStart + 60 - 24 * 3600);
    game.stepSeconds(21); // one tick of the game clock
    EXPECT_EQ(game.save()->baseInfo["gameTime"].asInt64(), stamped) << "the stored game time went back";

    engine::Clock::setFixedTime(kFirstStart + 120);
    EXPECT_FALSE(game.save()->isShowOffLineReward());
    EXPECT_DOUBLE_EQ(game.save()->getOfflineReward(), 0.0);
    // The true clock moves it on again.
    game.stepSeconds(21);
    EXPECT_EQ(game.save()->baseInfo["gameTime"].asInt64(), kFirstStart + 120);
}

class LuckyWheelSectors : public testing::TestWithParam<Sector> {};

// Through the advertisement (pressed before the plain button shows), the wheel replaces the
// content, the spin plays the sector's animation and the collect pays the multiple.
TEST_P(LuckyWheelSectors, SpinPlaysTheSectorAndPaysItsMultiple) {
    const Sector sector = GetParam();
    const std::uint32_t seed = seedFor(sector);
    PopupGame game(awayFor(3 * 3600));
    OfflineReward* popup = openOffline(game);
    const double amount = popup->getRewardAmount();
    EXPECT_DOUBLE_EQ(amount, 3 * dearestPrice() / 10);
    game.stepSeconds(0.6);
    game.press(popup->getAdButton());
    EXPECT_EQ(game.adRequests(3), 1u);
    EXPECT_EQ(game.analyticsCount("OffLineReward_withAds", "null"), 1u);
    game.hostEvent("rewardAdsOver", "3");
    ASSERT_NE(popup->getWheelModel(), nullptr);
    EXPECT_EQ(popup->getCollectButton(), nullptr);
    EXPECT_EQ(popup->getAdButton(), nullptr);
    game.stepSeconds(2.0); // past the moment the plain button would have shown
    EXPECT_EQ(game.findAll<WyButton>(popup).size(), 1u);

    game.press(popup->getWheelButton(), seed);
    const std::string animation = "to" + std::to_string(sector.multiple) + "_" + std::to_string(sector.slot);
    EXPECT_EQ(playing(popup->getWheelModel()), animation);
    EXPECT_EQ(game.effectCount("sound/bigWheel.wav"), 1u);
    EXPECT_EQ(game.analyticsCount("OffLineReward_roll", std::to_string(sector.multiple)), 1u);
    // A second answer while the wheel shows neither rebuilds nor spins it again.
    SpineModel* wheel = popup->getWheelModel();
    game.hostEvent("rewardAdsOver", "3");
    EXPECT_EQ(popup->getWheelModel(), wheel);
    EXPECT_EQ(playing(wheel), animation);

    game.stepSeconds(3.2);
    WyButton* collect = popup->getWheelButton();
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(game.texts(collect), std::vector<std::string>{RkGetFormatNumber(amount * sector.multiple)});
    game.press(collect);
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), amount * sector.multiple);
    EXPECT_EQ(game.analyticsCount("OffLineReward_withoutAds", "null"), 1u);
    game.hostEvent("rewardAdsOver", "3");
    game.stepSeconds(1.2);
    EXPECT_EQ(game.findFirst<OfflineReward>(), nullptr);
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), amount * sector.multiple);
}

INSTANTIATE_TEST_SUITE_P(AllEight, LuckyWheelSectors,
                         testing::Values(Sector{2, 1}, Sector{2, 2}, Sector{2, 3}, Sector{2, 4}, Sector{2, 5},
                                         Sector{5, 1}, Sector{5, 2}, Sector{10, 1}),
                         [](const testing::TestParamInfo<Sector>& info) {
                             return "x" + std::to_string(info.param.multiple) + "_" +
                                    std::to_string(info.param.slot);
                         });

class OfflineAdAnswer : public testing::TestWithParam<const char*> {};

TEST_P(OfflineAdAnswer, ReenablesTheAdvertisementButton) {
    PopupGame game(awayFor(5 * 3600));
    OfflineReward* popup = openOffline(game);
    game.stepSeconds(0.6);
    game.press(popup->getAdButton());
    EXPECT_FALSE(popup->getAdButton()->isTouchEnabled());
    game.hostEvent(GetParam());
    EXPECT_TRUE(popup->getAdButton()->isTouchEnabled());
    EXPECT_EQ(popup->getWheelModel(), nullptr);
    // An answer nobody waits for shows no wheel.
    game.hostEvent("rewardAdsOver", "3");
    EXPECT_EQ(popup->getWheelModel(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Failures, OfflineAdAnswer, testing::Values("adsNotAvaliable", "rewardAdsShowFaied"));

// A stage collection over the offline reward asked for the wheel; the offline reward did not.
TEST(OfflineReward, OnlyThePopupThatAskedGetsTheWheel) {
    PopupGame game(awayFor(2 * 3600));
    OfflineReward* offline = openOffline(game);
    CollectionLayer* collection = CollectionLayer::show(game.battle());
    game.stepSeconds(0.6);
    game.press(collection->getAdButton());
    EXPECT_TRUE(offline->getAdButton()->isTouchEnabled());
    game.hostEvent("rewardAdsOver", "3");
    EXPECT_NE(collection->getWheelModel(), nullptr);
    EXPECT_EQ(offline->getWheelModel(), nullptr);
    EXPECT_NE(offline->getAdButton(), nullptr);
}

// Collected plainly while the advertisement was still out: its answer no longer pays.
TEST(OfflineReward, AnAnswerAfterThePlainCollectionPaysNothing) {
    PopupGame game(awayFor(4 * 3600));
    OfflineReward* popup = openOffline(game);
    game.stepSeconds(0.6);
    game.press(popup->getAdButton());
    game.stepSeconds(2.0);
    game.press(popup->getCollectButton());
    const double paid = game.save()->getCurGold();
    EXPECT_DOUBLE_EQ(paid, 4 * dearestPrice() / 10);
    game.hostEvent("rewardAdsOver", "3");
    EXPECT_EQ(popup->getWheelModel(), nullptr);
    game.stepSeconds(1.2);
    EXPECT_EQ(game.findFirst<OfflineReward>(), nullptr);
    game.hostEvent("rewardAdsOver", "3");
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), paid);
}

TEST(LuckyWheel, OutcomesOfTheDraws) {
    struct Case {
        std::uint32_t first, second;
        int multiple, slot;
    };
    const Case cases[] = {
        {0, 0, 2, 1},           {4, 4, 2, 5},           {12, 7, 2, 3}, {5, 0, 5, 1},
        {6, 3, 5, 2},           {0xFFFFFFF6u, 2, 5, 1}, {7, 9, 10, 1}, {0xFFFFFFFFu, 0xFFFFFFFFu, 10, 1},
        {3, 0xFFFFFFFFu, 2, 1}, // 4294967295 mod 5 = 0
    };
    for (const Case& c : cases) {
        const LuckyWheelOutcome o = luckyWheelOutcomeOf(c.first, c.second);
        EXPECT_EQ(o.multiple, c.multiple) << c.first;
        EXPECT_EQ(o.slot, c.slot) << c.first << " " << c.second;
    }
    EXPECT_EQ(luckyWheelAnimation({5, 2}), "to5_2");
    const int login[8] = {2, 2, 2, 2, 2, 5, 5, 10};
    for (std::uint32_t r = 0; r < 16; ++r)
        EXPECT_EQ(loginRewardMultipleOf(r), login[r % 8]) << r;
}

namespace {
// A wheel skeleton whose eight spins run an hour (their last keys at 3600 s).
std::string hourLongSpins() {
    return std::string(SWINGSHOT_TEST_FIXTURES) + "/wheel_spinning_an_hour";
}

// Through the advertisement to a spin on x5; the collect button must show at the wheel's time limit,
// with the wheel standing on the drawn sector, and pay the multiple.
template <class Popup> void expectTheSpinSettlesAtTheTimeLimit(PopupGame& game, Popup* popup, double paid) {
    ASSERT_NE(popup, nullptr);
    game.stepSeconds(0.6);
    game.press(popup->getAdButton());
    game.hostEvent("rewardAdsOver", "3");
    SpineModel* wheel = popup->getWheelModel();
    ASSERT_NE(wheel, nullptr);
    game.press(popup->getWheelButton(), seedFor({5, 2}));
    ASSERT_EQ(playing(wheel), "to5_2");
    engine::TrackEntry* spin = wheel->getSkeleton()->getCurrent(0);
    ASSERT_GT(spin->endTime, 60.f) << "the fixture's spin runs long";
    // The spin button carries no amount; the collect button that replaces it does.
    int frames = 0;
    while (game.texts(popup->getWheelButton()).empty() && frames < 60 * 60) {
        game.step();
        ++frames;
    }
    const int limit = static_cast<int>(LuckyWheelFlow::kSpinSecondsAtMost * 60);
    EXPECT_NEAR(frames, limit, 2);
    EXPECT_GE(spin->time, spin->endTime) << "the wheel stands on the drawn sector";
    game.press(popup->getWheelButton());
    game.stepSeconds(1.2);
    EXPECT_EQ(game.findFirst<Popup>(), nullptr);
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), paid);
}
} // namespace

TEST(LuckyWheel, AnHourLongSpinOfTheOfflineRewardSettlesAtTheTimeLimit) {
    Start s = awayFor(3 * 3600);
    s.assetsFirst = hourLongSpins();
    PopupGame game(s);
    OfflineReward* popup = openOffline(game);
    ASSERT_NE(popup, nullptr);
    expectTheSpinSettlesAtTheTimeLimit(game, popup, 5 * popup->getRewardAmount());
}

TEST(LuckyWheel, AnHourLongSpinOfTheStageCollectionSettlesAtTheTimeLimit) {
    Start s;
    s.assetsFirst = hourLongSpins();
    PopupGame game(s);
    CollectionLayer* popup = CollectionLayer::create();
    popup->makeContentWithGold(game.battle(), 100);
    ScreenUI::instance()->addGameLayerChild(popup);
    expectTheSpinSettlesAtTheTimeLimit(game, popup, 500);
}
