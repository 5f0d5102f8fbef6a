#include <algorithm>
#include <cmath>

#include "PopupScenario.h"
#include "data/GameStatic.h"
#include "engine/scene/LabelBMFont.h"
#include "kit/WyUtils.h"
#include "screens/LoginReward.h"
#include "screens/OfflineReward.h"
#include "screens/RkAlertView.h"

using namespace popups_test;

namespace {
// A player whose dearest weapon is 3004; its price is the shipped table's.
constexpr int kWeapon = 3004;
double dearestPrice() {
    return GameStatic::getInstance()->getWeaponOrigiPrice(kWeapon);
}

Start firstStart() {
    Start s;
    s.loginDue = true;
    s.save = [](GamePersistence* save) { save->getNewWeapon(kWeapon); };
    return s;
}

LoginReward* openLogin(PopupGame& game) {
    return game.opened<LoginReward>([] { return LoginReward::show(); });
}

// Caption and amount texts of a tile, in the order they were added.
std::vector<std::string> tileTexts(PopupGame& game, LoginReward* panel, int day) {
    return game.texts(panel->getDayTiles().at(static_cast<std::size_t>(day)));
}
} // namespace

TEST(LoginReward, FirstStartShowsTheCalendarAndPaysTodayPlainly) {
    PopupGame game(firstStart());
    ASSERT_TRUE(game.save()->isShowLoginReward());
    LoginReward* panel = openLogin(game);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getDayTiles().size(), 16u);
    EXPECT_EQ(tileTexts(game, panel, 0),
              (std::vector<std::string>{"Today", RkGetFormatNumber(dearestPrice())}));
    for (int day = 1; day < 16; ++day)
        EXPECT_EQ(tileTexts(game, panel, day),
                  (std::vector<std::string>{"Day " + std::to_string(day + 1),
                                            RkGetFormatNumber(dearestPrice() * std::pow(1.04, day))}))
            << day;
    // Four columns, rows filled left to right, top to bottom.
    auto at = [&](int day) { return panel->getDayTiles()[static_cast<std::size_t>(day)]->getPosition(); };
    EXPECT_FLOAT_EQ(at(1).y, at(0).y);
    EXPECT_GT(at(1).x, at(0).x);
    EXPECT_FLOAT_EQ(at(4).x, at(0).x);
    EXPECT_LT(at(4).y, at(0).y);
    const std::vector<std::string> all = game.texts(panel->getBackground());
    EXPECT_EQ(std::count(all.begin(), all.end(), std::string("Day 1")), 1); // the title

    game.press(panel->getFetchButton());
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), dearestPrice());
    EXPECT_EQ(game.save()->getLoginRewardIndex(), 1);
    EXPECT_FALSE(game.save()->isShowLoginReward());
    EXPECT_EQ(game.analyticsCount("LoginReward_withoutAds", "null"), 1u);
    // A second press on either button during the half second pays nothing more.
    game.press(panel->getAdButton());
    game.press(panel->getFetchButton());
    EXPECT_EQ(game.adRequests(1), 0u);
    game.stepSeconds(0.6);
    EXPECT_EQ(game.findFirst<LoginReward>(), nullptr);
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), dearestPrice());
    // Not away for an hour: no offline reward, the game clock runs.
    EXPECT_EQ(game.findFirst<OfflineReward>(), nullptr);
    EXPECT_TRUE(GameLayer::instance()->isScheduled(&GameLayer::updateGameTime));
}

struct CalendarCase {
    int claimed; // days claimed before today
    int today;   // today's tile
};

class LoginCalendar : public testing::TestWithParam<CalendarCase> {};

TEST_P(LoginCalendar, ClaimedTilesAreCheckedAndTodayPaysItsAmount) {
    const CalendarCase c = GetParam();
    Start s = firstStart();
    s.save = [&](GamePersistence* save) {
        save->getNewWeapon(kWeapon);
        for (int i = 0; i < c.claimed; ++i)
            save->updateLoginRewardInfo();
    };
    // The claims were made on earlier days: this start is on the next one.
    s.away = 24 * 3600;
    PopupGame game(s);
    ASSERT_TRUE(game.save()->isShowLoginReward());
    LoginReward* panel = openLogin(game);
    ASSERT_EQ(panel->getDayTiles().size(), 16u);
    for (int day = 0; day < c.today; ++day) {
        EXPECT_EQ(tileTexts(game, panel, day), std::vector<std::string>{"Checked"}) << day;
        engine::LabelBMFont* caption =
            game.findFirst<engine::LabelBMFont>(panel->getDayTiles()[static_cast<std::size_t>(day)]);
        EXPECT_EQ(caption->getColor(), engine::Color3B(0, 255, 0));
    }
    const double today = dearestPrice() * std::pow(1.04, c.today);
    EXPECT_EQ(tileTexts(game, panel, c.today), (std::vector<std::string>{"Today", RkGetFormatNumber(today)}));
    for (int day = c.today + 1; day < 16; ++day)
        EXPECT_EQ(tileTexts(game, panel, day).at(0), "Day " + std::to_string(day + 1));
    game.press(panel->getFetchButton());
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), today);
    EXPECT_EQ(game.save()->getLoginRewardIndex(), (c.today + 1) % 16);
}

// The next day advances the calendar; the sixteenth claim pays day 16, and the day after it
// starts again at tile 1 with nothing checked.
INSTANTIATE_TEST_SUITE_P(Days, LoginCalendar,
                         testing::Values(CalendarCase{1, 1}, CalendarCase{3, 3}, CalendarCase{15, 15},
                                         CalendarCase{16, 0}));

TEST(LoginReward, AdvertisementMultipliesTodaysAmountOnce) {
    PopupGame game(firstStart());
    LoginReward* panel = openLogin(game);
    game.press(panel->getAdButton());
    EXPECT_EQ(game.adRequests(1), 1u);
    EXPECT_EQ(game.analyticsCount("LoginReward_withAds", "null"), 1u);
    EXPECT_FALSE(panel->getAdButton()->isTouchEnabled());
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 0.0);

    // The multiplier comes from the draw made when the answer is handled: low bits 7 give x10.
    std::uint32_t seed = 1;
    for (;; ++seed) {
        engine::Random::seed(seed);
        if ((engine::Random::next32() & 7u) == 7u) break;
    }
    engine::Random::seed(seed);
    game.hostEvent("rewardAdsOver", "1");
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 10 * dearestPrice());
    EXPECT_EQ(game.save()->getLoginRewardIndex(), 1);
    // What was paid is what the advertisement's side reads, as the plain side reads its amount.
    ASSERT_NE(panel->getAdAmountLabel(), nullptr);
    EXPECT_EQ(panel->getAdAmountLabel()->getString(), RkGetFormatNumber(10 * dearestPrice()));
    // The same answer again, before the panel closes: no second payment.
    game.hostEvent("rewardAdsOver", "1");
    // The panel stays a moment with what it paid: the multiple and the amount collected.
    game.stepSeconds(0.6);
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 10 * dearestPrice());
    ASSERT_EQ(game.findFirst<LoginReward>(), panel);
    const std::vector<std::string> texts = game.texts(panel);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "x10!"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "+" + RkGetFormatNumber(10 * dearestPrice())),
              texts.end());
    game.stepSeconds(1.1);
    EXPECT_EQ(game.findFirst<LoginReward>(), nullptr);
}

struct AdFailure {
    const char* event;
    // Whether the battle screen answers it with the "No Advertisements" alert.
    bool alert;
};

class LoginAdAnswer : public testing::TestWithParam<AdFailure> {};

TEST_P(LoginAdAnswer, LeavesBothButtonsUsableAndALateAnswerPaysNothing) {
    PopupGame game(firstStart());
    LoginReward* panel = openLogin(game);
    game.press(panel->getAdButton());
    EXPECT_FALSE(panel->getAdButton()->isTouchEnabled());
    game.hostEvent(GetParam().event);
    EXPECT_TRUE(panel->getAdButton()->isTouchEnabled());
    EXPECT_TRUE(panel->getFetchButton()->isTouchEnabled());
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 0.0);
    EXPECT_NE(game.findFirst<LoginReward>(), nullptr);
    // The alert is served before the panel: the player dismisses it first.
    const std::vector<RkAlertView*> alerts = game.findAll<RkAlertView>();
    if (GetParam().alert) {
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.front()->getText(), "No Advertisements");
        game.stepSeconds(0.6); // dropped in, so the button is where the finger lands
        game.press(alerts.front()->getOkButton());
        game.stepSeconds(0.6);
        EXPECT_EQ(game.findFirst<RkAlertView>(), nullptr);
    } else {
        EXPECT_TRUE(alerts.empty());
    }
    // An answer nobody asked for pays nothing; a new request still can.
    game.hostEvent("rewardAdsOver", "1");
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 0.0);
    game.press(panel->getAdButton());
    EXPECT_EQ(game.adRequests(1), 2u);
    game.hostEvent("rewardAdsOver", "1");
    EXPECT_GE(game.save()->getCurGold(), 2 * dearestPrice());
}

INSTANTIATE_TEST_SUITE_P(Failures, LoginAdAnswer,
                         testing::Values(AdFailure{"adsNotAvaliable", true},
                                         AdFailure{"rewardAdsShowFaied", false}),
                         [](const testing::TestParamInfo<AdFailure>& info) {
                             return std::string(info.param.event);
                         });

TEST(LoginReward, AfterCollectingTheOfflineRewardFollowsWhenDue) {
    Start s = firstStart();
    s.away = 2 * 3600;
    PopupGame game(s);
    LoginReward* panel = openLogin(game);
    game.press(panel->getFetchButton());
    game.stepSeconds(0.6);
    EXPECT_EQ(game.findFirst<LoginReward>(), nullptr);
    EXPECT_NE(game.findFirst<OfflineReward>(), nullptr);
}

// Every caption and amount reads inside its tile, with room at both sides, above the one under it.
TEST(LoginReward, TileTextsStayInsideTheirTiles) {
    Start s = firstStart();
    // Three days claimed on earlier days: "Checked" tiles, today's and later ones.
    s.save = [](GamePersistence* save) {
        save->getNewWeapon(kWeapon);
        for (int i = 0; i < 3; ++i)
            save->updateLoginRewardInfo();
    };
    s.away = 24 * 3600;
    PopupGame game(s);
    LoginReward* panel = openLogin(game);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(game.save()->getLoginRewardIndex(), 3);
    const float margin = 8.f;
    for (engine::Sprite* tile : panel->getDayTiles()) {
        const engine::Rect box = testing_support::worldBox(tile);
        float below = -1.f;
        for (engine::LabelBMFont* label : game.findAll<engine::LabelBMFont>(tile)) {
            const engine::Rect text = testing_support::worldBox(label);
            EXPECT_GE(text.getMinX(), box.getMinX() + margin) << label->getString();
            EXPECT_LE(text.getMaxX(), box.getMaxX() - margin) << label->getString();
            EXPECT_GT(text.getMidY(), below) << label->getString() << ": captions first, amounts above them";
            below = text.getMidY();
        }
    }
}
