/*
 * Checks the popup that pays out a stage's gold: its amounts, the plain collection, the wheel
 * reached through an advertisement, and the title after a win or a loss. Several tests build the
 * popup by hand with a chosen sum, so the expected gold follows from constants; the title test
 * plays a battle to its end and waits for the popup to appear. Base and bonus go together from the
 * popup to the button labels and into the saved gold, and the wheel multiplies both. The waits
 * before each press are part of the scenario.
 */
#include "screens/CollectionLayer.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Enemy.h"
#include "PopupScenario.h"
#include "engine/media/SpriteFrameCache.h"
#include "kit/WyUtils.h"
#include "screens/BulletSupply.h"

using namespace popups_test;

namespace {
// Gold buff level 5 (15 %) and hero 1001 at level 2 (10 %); optionally on stage 6, an
// interstitial stage.
Start buffed(bool interstitialStage) {
    Start s;
    s.save = [interstitialStage](GamePersistence* save) {
        // A new save has no gold buff, so five calls reach level 5; the hero starts at level 1 and
        // needs a single call.
        for (int i = 0; i < 5; ++i)
            save->lvUpBuff("goldBuffLevel");
        save->levelUpRole(1001);
        // Five advances from stage 1 lead to stage 6.
        if (interstitialStage)
            for (int i = 0; i < 5; ++i)
                save->updateStatge();
    };
    return s;
}

const double kBase = 1000;
// The two rates are added, not compounded: 1000 * (0.15 + 0.10) = 250, where compounding would
// give 265.
const double kBonus = kBase * static_cast<double>(15.f / 100.f + 10.f / 100.f);

// Builds the content with a fixed sum before the popup joins the game layer, so the result does
// not depend on what the battle earned. The pointer is only borrowed: the tests stop using it once
// the popup has closed.
CollectionLayer* openCollection(PopupGame& game, double stageGold) {
    CollectionLayer* popup = CollectionLayer::create();
    popup->makeContentWithGold(game.battle(), stageGold);
    ScreenUI::instance()->addGameLayerChild(popup);
    return popup;
}

// Expected texts in the order the labels are found, base first. It does not fit a bonus of zero,
// for which the button has one label only.
std::vector<std::string> pair(double base, double bonus) {
    return {RkGetFormatNumber(base), "+" + RkGetFormatNumber(bonus)};
}
} // namespace

TEST(CollectionLayer, PlainCollectionPaysBasePlusBonusAndAsksForAnInterstitial) {
    PopupGame game(buffed(true));
    ASSERT_TRUE(game.battle()->getShowInterstitial());
    CollectionLayer* popup = openCollection(game, kBase);
    EXPECT_DOUBLE_EQ(popup->getBonusAmount(), kBonus);
    EXPECT_EQ(game.texts(popup->getAdButton()), pair(kBase, kBonus));
    EXPECT_EQ(game.texts(popup->getCollectButton()), pair(kBase, kBonus));
    game.stepSeconds(2.6);
    game.press(popup->getCollectButton());
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), kBase + kBonus);
    // At the moment of collecting, before the slide.
    EXPECT_EQ(game.commandCount("showInterstitialAds"), 1u);
    EXPECT_EQ(game.analyticsCount("StageCollection_withoutAds", "null"), 1u);
    EXPECT_NE(game.findFirst<CollectionLayer>(), nullptr);
    game.stepSeconds(1.2);
    EXPECT_EQ(game.findFirst<CollectionLayer>(), nullptr);
    // Checked again after the slide: the gold was paid at the press, and closing must not pay it a
    // second time.
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), kBase + kBonus);
}

TEST(CollectionLayer, PlainCollectionOnAnOrdinaryStageAsksForNoInterstitial) {
    PopupGame game(buffed(false));
    ASSERT_FALSE(game.battle()->getShowInterstitial());
    // Opened through the popup's own entry point, so the base amount has to come from the battle
    // and is not handed in.
    CollectionLayer* popup = CollectionLayer::show(game.battle());
    EXPECT_DOUBLE_EQ(popup->getBaseAmount(), game.battle()->getStageGold());
    game.stepSeconds(2.6);
    game.press(popup->getCollectButton());
    EXPECT_EQ(game.commandCount("showInterstitialAds"), 0u);
}

TEST(CollectionLayer, TheWheelMultipliesBothAmountsAndAsksForNoInterstitial) {
    PopupGame game(buffed(true));
    CollectionLayer* popup = openCollection(game, kBase);
    game.stepSeconds(0.6);
    game.press(popup->getAdButton());
    EXPECT_EQ(game.adRequests(3), 1u);
    EXPECT_EQ(game.analyticsCount("StageCollection_withAds", "null"), 1u);
    game.hostEvent("rewardAdsOver", "3");
    ASSERT_NE(popup->getWheelModel(), nullptr);
    // With the wheel up the plain button is gone, so the unmultiplied amount cannot be collected
    // as well.
    EXPECT_EQ(popup->getCollectButton(), nullptr);
    // The seed fixes the draw in advance. Both of its numbers return in the animation name,
    // to10_1, and the first is the multiple that is paid.
    game.press(popup->getWheelButton(), seedFor({10, 1}));
    EXPECT_EQ(playing(popup->getWheelModel()), "to10_1");
    EXPECT_EQ(game.analyticsCount("StageCollection_roll", "10"), 1u);
    game.stepSeconds(3.2);
    // Fetched again after the spin: the same accessor now gives the button that collects the
    // winnings.
    WyButton* collect = popup->getWheelButton();
    EXPECT_EQ(game.texts(collect), pair(10 * kBase, 10 * kBonus));
    // The spin's end says what it won, and the collection what it paid, as the popup slides away.
    auto shows = [&](const std::string& text) {
        const std::vector<std::string> texts = game.texts(popup);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(shows("x10!"));
    game.press(collect);
    // The bonus is multiplied along with the base: 10 * (1000 + 250) = 12500.
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 10 * (kBase + kBonus));
    game.stepSeconds(0.8);
    EXPECT_TRUE(shows("+" + RkGetFormatNumber(10 * (kBase + kBonus))));
    EXPECT_EQ(game.commandCount("showInterstitialAds"), 0u);
    // Another answer for the wheel pays nothing more.
    game.hostEvent("rewardAdsOver", "3");
    game.stepSeconds(1.2);
    EXPECT_EQ(game.findFirst<CollectionLayer>(), nullptr);
    EXPECT_DOUBLE_EQ(game.save()->getCurGold(), 10 * (kBase + kBonus));
}

TEST(CollectionLayer, AWidePairIsScaledToTheFitAndANarrowOneCentred) {
    PopupGame game;
    struct Case {
        double base, bonus;
    };
    for (Case c : {Case{123456789, 98765432}, Case{5, 1}}) {
        WyButton* button =
            WyButton::buttonWithSpriteFrameName("offlineRewardBtn.png", 0, nullptr, nullptr, 0.9f);
        ASSERT_NE(button, nullptr);
        // The checks below read 0.7 as the widest the pair may be and 0.24 as its left edge, both
        // as fractions of the button's width, so the span runs from 0.24 to 0.94.
        CollectionLayer::addAmountPair(button, c.base, c.bonus, 0.7f, 0.24f, 0.4f);
        auto labels = game.findAll<engine::LabelBMFont>(button);
        ASSERT_EQ(labels.size(), 2u);
        const float bw = button->getContentSize().width;
        // The content size leaves out the label's own scale, so it is multiplied in to get the
        // width as drawn.
        const float w0 = labels[0]->getContentSize().width * labels[0]->getScale();
        const float w1 = labels[1]->getContentSize().width * labels[1]->getScale();
        EXPECT_FLOAT_EQ(labels[1]->getPositionX(), labels[0]->getPositionX() + w0);
        EXPECT_EQ(labels[1]->getColor(), engine::Color3B(250, 241, 0));
        // The scale tells which case this is: below 1 the pair was too wide and must fill the span
        // exactly from its left edge; otherwise it keeps its size and is centred.
        if (labels[0]->getScale() < 1.f) {
            EXPECT_NEAR(w0 + w1, 0.7f * bw, 0.01f);
            EXPECT_FLOAT_EQ(labels[0]->getPositionX(), 0.24f * bw);
        } else {
            EXPECT_LE(w0 + w1, 0.7f * bw);
            // Centred means equal gaps: from the span's left edge to the base, and from the end of
            // the bonus to the right edge.
            EXPECT_NEAR(labels[0]->getPositionX() - 0.24f * bw,
                        0.24f * bw + 0.7f * bw - (labels[1]->getPositionX() + w1), 0.01f);
        }
    }
}

TEST(CollectionLayer, NoBonusIsShownAsNoBonus) {
    PopupGame game;
    // A new player has no gold buff and its hero's gold buff is 0 at level 1.
    CollectionLayer* popup = openCollection(game, kBase);
    ASSERT_DOUBLE_EQ(popup->getBonusAmount(), 0.0);
    EXPECT_EQ(game.texts(popup->getCollectButton()), std::vector<std::string>{RkGetFormatNumber(kBase)});
    // 0.4 is above zero, yet it must leave a single label just as 0 does.
    for (double bonus : {0.0, 0.4}) {
        WyButton* button =
            WyButton::buttonWithSpriteFrameName("offlineRewardBtn.png", 0, nullptr, nullptr, 0.9f);
        ASSERT_NE(button, nullptr);
        CollectionLayer::addAmountPair(button, 5, bonus, 0.7f, 0.24f, 0.4f);
        auto labels = game.findAll<engine::LabelBMFont>(button);
        ASSERT_EQ(labels.size(), 1u) << bonus;
        // Alone, the base is centred in the span.
        const float bw = button->getContentSize().width;
        // No scale is multiplied in here, so the check relies on a lone 5 being drawn at scale 1.
        const float w = labels[0]->getContentSize().width;
        EXPECT_NEAR(labels[0]->getPositionX() - 0.24f * bw,
                    0.24f * bw + 0.7f * bw - (labels[0]->getPositionX() + w), 0.01f);
    }
}

// The parameter is the host event that reports a failed advertisement. It must free the button for
// another try without bringing up the wheel.
class CollectionAdAnswer : public testing::TestWithParam<const char*> {};

TEST_P(CollectionAdAnswer, ReenablesTheAdvertisementButton) {
    PopupGame game;
    CollectionLayer* popup = openCollection(game, 100);
    game.stepSeconds(0.6);
    game.press(popup->getAdButton());
    game.hostEvent(GetParam());
    EXPECT_TRUE(popup->getAdButton()->isTouchEnabled());
    EXPECT_EQ(popup->getWheelModel(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Failures, CollectionAdAnswer,
                         testing::Values("adsNotAvaliable", "rewardAdsShowFaied"));

namespace {
struct StageEnd {
    const char* name;
    bool won;
    // The bullet supply was used already: a loss goes straight to the collection.
    bool supplyUsed;
    const char* title;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// StageEnd. Without it a failing case would be printed as raw bytes.
void PrintTo(const StageEnd& c, std::ostream* os) {
    *os << c.name;
}

// Holds a finger on the battle until the stage ends (or ten seconds pass).
void fireUntilTheStageEnds(PopupGame& game) {
    const engine::Size screen = GameLayer::getScreenSize();
    const engine::Point finger(screen.width / 2, screen.height / 3);
    game.touchDown(finger);
    // The limit of 600 frames keeps a stage that does not end from hanging the run; the caller's
    // check of the battle state then fails instead.
    for (int frame = 0; frame < 600 && game.battle()->getBattleState() == Fighting; ++frame)
        game.step();
    game.touchUp(finger);
}

// Returns null if no collection appears within 600 frames, so the caller has to check the result
// before using it.
CollectionLayer* waitForCollection(PopupGame& game) {
    for (int frame = 0; frame < 600 && !game.findFirst<CollectionLayer>(); ++frame)
        game.step();
    return game.findFirst<CollectionLayer>();
}

bool showsFrame(PopupGame& game, engine::Node* root, const char* frame) {
    engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
    // A name missing from the cache counts as not shown, so the check for the expected title fails
    // rather than comparing with null.
    if (!f) return false;
    for (engine::Sprite* sprite : game.findAll<engine::Sprite>(root))
        if (sprite->isFrameDisplayed(f)) return true;
    return false;
}
} // namespace

class CollectionTitle : public testing::TestWithParam<StageEnd> {};

// The collection follows a win and a loss alike; only a won stage's title calls it won.
TEST_P(CollectionTitle, SaysHowTheStageEnded) {
    const StageEnd& c = GetParam();
    Start s;
    s.save = [&c](GamePersistence* save) { save->setBulletSuppied(c.supplyUsed); };
    PopupGame game(s);
    GameMainLayer* battle = game.battle();
    game.stepSeconds(1.1);
    // For a win one hit point falls to the first hit and 50 bullets leave room for misses; for a
    // loss 1e12 hit points outlast the single bullet.
    battle->getEnemy()->setHp(c.won ? 1 : 1e12);
    battle->getHero()->setBulletsCnt(c.won ? 50 : 1);
    fireUntilTheStageEnds(game);
    ASSERT_EQ(battle->getBattleState(), c.won ? Won : Lost);
    if (!c.won && !c.supplyUsed) {
        // The first wait lets the offer open after the loss; the second outlasts the 2 s for which
        // its close button is hidden.
        game.stepSeconds(2.1);
        BulletSupply* offer = game.findFirst<BulletSupply>();
        ASSERT_NE(offer, nullptr);
        game.stepSeconds(2.1);
        game.press(offer->getCloseButton());
        EXPECT_EQ(game.analyticsCount("BulletSupply_giveUp", "null"), 1u);
    }
    CollectionLayer* popup = waitForCollection(game);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(showsFrame(game, popup->getContent(), c.title)) << c.title;
    for (const char* other : {"fight_win.png", "fight_lose.png"}) {
        // Compared as strings, because comparing the two char pointers would compare addresses and
        // not the names.
        if (std::string(other) != c.title) {
            EXPECT_FALSE(showsFrame(game, popup->getContent(), other)) << other;
        }
    }
    // Collected as after a win: the stage gold is paid and the shop opens.
    game.stepSeconds(2.6);
    game.press(popup->getCollectButton());
    game.stepSeconds(1.2);
    EXPECT_EQ(game.findFirst<CollectionLayer>(), nullptr);
    // Only a win moves the save on, from stage 1 to 2; after a loss the same stage is played
    // again.
    EXPECT_EQ(game.save()->getCurStage(), c.won ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CollectionTitle,
    testing::Values(StageEnd{"won", true, false, "fight_win.png"},
                    StageEnd{"given up at the supply offer", false, false, "fight_lose.png"},
                    StageEnd{"lost with the supply used", false, true, "fight_lose.png"}));
