/*
 * Drives the two rewarded advertisement offers that open over a battle: the diamonds brought by a
 * bird and the bullet supply after a loss. Each test opens a popup, presses its advertisement
 * button, feeds in the host's answer as an event and then checks the save, the battle and whether
 * the popup is still in the scene. The number sent with rewardAdsOver matches the one counted by
 * adRequests: 7 for the diamonds, 2 for the bullets. Game time moves only when a test steps it, so
 * the waits between presses are part of each scenario.
 */
#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Enemy.h"
#include "PopupScenario.h"
#include "screens/BirdDiamond.h"
#include "screens/BulletSupply.h"

using namespace popups_test;

namespace {
// Stage 2: a bird flies over the battle.
Start birdStage() {
    Start s;
    // A new save is on stage 1, so one advance is enough.
    s.save = [](GamePersistence* save) { save->updateStatge(); };
    return s;
}

BirdDiamond* openBird(PopupGame& game) {
    return game.opened<BirdDiamond>([&] { return BirdDiamond::show(game.battle()); });
}

// Runs the stage out of bullets and opens the supply offer as the battle does when it is armed.
BulletSupply* loseAndOffer(PopupGame& game) {
    GameMainLayer* battle = game.battle();
    // The state is read only after a step, which gives the battle a frame to notice the empty
    // count.
    battle->getHero()->setBulletsCnt(0);
    game.step();
    EXPECT_EQ(battle->getBattleState(), Lost);
    EXPECT_FALSE(game.save()->getBulletSupplied());
    // Takes the battle's own gameOver callback off the schedule; otherwise it could run while the
    // test steps time and compete with the popup opened by hand below.
    battle->unschedule(&GameMainLayer::gameOver);
    return game.opened<BulletSupply>([&] { return BulletSupply::show(battle); });
}
} // namespace

TEST(BirdDiamond, WatchingPaysFiveDiamondsOnceAndTheBirdLeaves) {
    PopupGame game(birdStage());
    ASSERT_NE(game.battle()->getBird(), nullptr);
    BirdDiamond* popup = openBird(game);
    game.stepSeconds(0.6);
    game.press(popup->getDiamondButton());
    EXPECT_EQ(game.adRequests(7), 1u);
    EXPECT_FALSE(popup->getDiamondButton()->isTouchEnabled());
    game.hostEvent("rewardAdsOver", "7");
    EXPECT_DOUBLE_EQ(game.save()->getCurDiamond(), 5.0);
    // A repeated answer must not pay again: the balance stays at 5 instead of reaching 10.
    game.hostEvent("rewardAdsOver", "7");
    EXPECT_DOUBLE_EQ(game.save()->getCurDiamond(), 5.0);
    game.stepSeconds(1.2);
    EXPECT_EQ(game.findFirst<BirdDiamond>(), nullptr);
    EXPECT_EQ(game.battle()->getBird(), nullptr);
    EXPECT_EQ(game.commandCount("flurryRecord"), 0u);
}

TEST(BirdDiamond, ClosingPaysNothingAndTheBirdStays) {
    PopupGame game(birdStage());
    BirdDiamond* popup = openBird(game);
    game.stepSeconds(0.6);
    game.press(popup->getDiamondButton());
    // Closed before the answer arrives: the late answer pays nothing.
    game.press(popup->getCloseButton());
    // The answer is sent twice, now right after the close press and again once the popup has left
    // the scene, so both moments are covered.
    game.hostEvent("rewardAdsOver", "7");
    game.stepSeconds(0.6);
    EXPECT_EQ(game.findFirst<BirdDiamond>(), nullptr);
    game.hostEvent("rewardAdsOver", "7");
    EXPECT_DOUBLE_EQ(game.save()->getCurDiamond(), 0.0);
    EXPECT_NE(game.battle()->getBird(), nullptr);
    EXPECT_EQ(game.effectCount("sound/closePop.wav"), 1u);
}

TEST(BulletSupply, WatchingResumesWithTwoBulletsOnceUntilTheNextWin) {
    PopupGame game;
    GameMainLayer* battle = game.battle();
    BulletSupply* popup = loseAndOffer(game);
    game.stepSeconds(0.6);
    game.press(popup->getSupplyButton());
    EXPECT_EQ(game.adRequests(2), 1u);
    EXPECT_EQ(game.analyticsCount("BulletSupply_withAds", "null"), 1u);
    game.hostEvent("rewardAdsOver", "2");
    game.stepSeconds(0.6);
    EXPECT_EQ(game.findFirst<BulletSupply>(), nullptr);
    EXPECT_EQ(battle->getHero()->getBulletsCnt(), 2);
    EXPECT_EQ(battle->getBattleState(), Fighting);
    // This flag limits the supply to one use: while it is set, the second loss below brings no
    // offer.
    EXPECT_TRUE(game.save()->getBulletSupplied());
    game.hostEvent("rewardAdsOver", "2");
    EXPECT_EQ(battle->getHero()->getBulletsCnt(), 2);

    // Lost again: no second offer; the battle ends.
    battle->getHero()->setBulletsCnt(0);
    game.step();
    EXPECT_EQ(battle->getBattleState(), Lost);
    // CollectionTitle finds an offer 2.1 s after a loss, so finding none here means it was
    // withheld, not that it is late.
    game.stepSeconds(2.1);
    EXPECT_EQ(game.findFirst<BulletSupply>(), nullptr);
    game.stepSeconds(1.1);
    EXPECT_FLOAT_EQ(battle->getStagePanel()->getPositionY(), popupScreenHeight());
}

TEST(BulletSupply, AWinArmsTheSupplyAgain) {
    Start s;
    // Starts with the supply marked as used; on a new save the flag is already false and the last
    // check would prove nothing.
    s.save = [](GamePersistence* save) { save->setBulletSuppied(true); };
    PopupGame game(s);
    game.battle()->getEnemy()->setHp(0);
    game.step();
    EXPECT_EQ(game.battle()->getBattleState(), Won);
    EXPECT_FALSE(game.save()->getBulletSupplied());
}

TEST(BulletSupply, GivingUpEndsTheBattleAndALateAnswerSuppliesNothing) {
    PopupGame game;
    GameMainLayer* battle = game.battle();
    BulletSupply* popup = loseAndOffer(game);
    game.stepSeconds(0.6);
    game.press(popup->getSupplyButton());
    // Hidden at scale 0 for the first 2 s: a tap there reaches only the popup.
    EXPECT_FALSE(popup->getCloseButton()->isVisible());
    game.tap(testing_support::Harness::worldCenterOf(popup->getCloseButton()));
    EXPECT_EQ(game.analyticsCount("BulletSupply_giveUp", "null"), 0u);
    // Together with the 0.6 s above this makes 2.1 s, just past the hidden period.
    game.stepSeconds(1.5);
    EXPECT_TRUE(popup->getCloseButton()->isVisible());
    game.press(popup->getCloseButton());
    EXPECT_EQ(game.analyticsCount("BulletSupply_giveUp", "null"), 1u);
    game.hostEvent("rewardAdsOver", "2");
    game.stepSeconds(0.6);
    EXPECT_EQ(game.findFirst<BulletSupply>(), nullptr);
    EXPECT_EQ(battle->getHero()->getBulletsCnt(), 0);
    EXPECT_FALSE(game.save()->getBulletSupplied());
    game.stepSeconds(1.1);
    EXPECT_FLOAT_EQ(battle->getStagePanel()->getPositionY(), popupScreenHeight());
}

class SupplyAdAnswer : public testing::TestWithParam<const char*> {};

TEST_P(SupplyAdAnswer, ReenablesTheAdvertisementButtons) {
    PopupGame game(birdStage());
    BulletSupply* supply = loseAndOffer(game);
    game.stepSeconds(0.6);
    game.press(supply->getSupplyButton());
    game.hostEvent(GetParam());
    EXPECT_TRUE(supply->getSupplyButton()->isTouchEnabled());
    EXPECT_EQ(game.battle()->getBattleState(), Lost);
    // Closed by a direct call because only 0.6 s were stepped and the close button is still
    // hidden.
    supply->onClose();
    BirdDiamond* bird = openBird(game);
    game.stepSeconds(0.6);
    game.press(bird->getDiamondButton());
    game.hostEvent(GetParam());
    EXPECT_TRUE(bird->getDiamondButton()->isTouchEnabled());
    EXPECT_DOUBLE_EQ(game.save()->getCurDiamond(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Failures, SupplyAdAnswer, testing::Values("adsNotAvaliable", "rewardAdsShowFaied"));
