/*
 * Drives the real shell scene frame by frame and checks how screens and popups share the stage.
 * Screens go through addScreenUiChild onto a stack whose last entry shows, while popups go through
 * addGameLayerChild onto the game layer. The tests build a ShellHarness first, since its
 * constructor starts the scene, then add layers, step frames and look at the stack, the touch log,
 * the sound count or the message counters. The two layer subclasses only record what reaches them
 * and pass touches and entry on to their bases.
 */
#include <gtest/gtest.h>

#include "data/GamePersistence.h"
#include "engine/scene/LayerColor.h"
#include "game/kit/KitTestSupport.h"
#include "shell/GameLayer.h"
#include "shell/ScreenUI.h"
#include "shell/UILayer.h"
#include "shell/UIPopup.h"
#include "shell/WyMessageManager.h"

using engine::Point;
using kit_test::GameHarness;

namespace {
// Names of the layers asked about a touch, in the order they were asked. It outlives a single
// test, so the harness empties it after starting the scene.
std::vector<std::string> served;

// The game scene with its root layer, on stage, for a player who took today's login reward and
// is not owed an offline reward, so the battle screen opens nothing of its own.
class ShellHarness : public GameHarness {
public:
    // Both save updates come before the scene is started, because the battle screen goes on stage
    // with it and would otherwise open windows that take the taps and upset the popup lists.
    ShellHarness() {
        GamePersistence* save = GamePersistence::getInstance();
        save->updateLoginRewardInfo();
        save->updateGameTime();
        runScene(GameLayer::scene());
        served.clear();
    }
};

class Screen : public UILayer {
public:
    // The pool holds the only reference to the returned layer, so it has to be added to the stage
    // or retained before the pool drains.
    static Screen* make(const char* name) {
        auto* s = new Screen();
        s->init();
        s->name = name;
        s->autorelease();
        return s;
    }
    // The name is logged before the base class decides about the touch, so the log tells who was
    // asked, not who accepted.
    bool touchBegan(engine::Touch* t, engine::Event* e) override {
        served.push_back(name);
        return UILayer::touchBegan(t, e);
    }
    void onEnter() override {
        UILayer::onEnter();
        // Subscribed on entry and, on purpose, never unsubscribed.
        WyMessageManager::getInstance()->registerObserver(kMsgVipNotOpen, this, &Screen::onMessage);
    }
    void onMessage(engine::Ref*) { ++messages; }
    // Only the pointer is kept, so the name must outlive the layer; the tests pass literals.
    const char* name = "";
    int messages = 0;
};

class Popup : public UIPopup {
public:
    // The priority is set after init so that the given value is the one in force when the popup
    // goes on stage.
    static Popup* make(const char* name, int priority = kUIPopupTouchPriority) {
        auto* p = new Popup();
        p->init();
        p->setTouchPriority(priority);
        p->name = name;
        p->autorelease();
        return p;
    }
    bool touchBegan(engine::Touch* t, engine::Event* e) override {
        served.push_back(name);
        return UIPopup::touchBegan(t, e);
    }
    void onEnter() override {
        UIPopup::onEnter();
        WyMessageManager::getInstance()->registerObserver(kMsgVipNotOpen, this, &Popup::onMessage);
    }
    void onMessage(engine::Ref*) { ++messages; }
    const char* name = "";
    int messages = 0;
};
} // namespace

TEST(ScreenUIServing, PopupsBeforeScreensAndTheAlertBeforePopups) {
    ShellHarness h;
    ScreenUI* ui = ScreenUI::instance();
    ASSERT_EQ(ui->getScreenStack().size(), 1u); // the battle screen
    ui->addScreenUiChild(Screen::make("screen"));
    h.step();
    h.tap(Point(50, 50)); // an empty area of the screen
    EXPECT_EQ(served, std::vector<std::string>{"screen"});

    // Drops the first tap's entry, so the next comparison covers the second tap alone.
    served.clear();
    // The alert is added before the popup, so it can only win by its priority of -9999. The exact
    // one-name result also shows that the touch stopped there: neither the popup nor the screen
    // below was asked.
    ui->addGameLayerChild(Popup::make("alert", -9999));
    ui->addGameLayerChild(Popup::make("popup"));
    h.step();
    h.tap(Point(50, 50));
    EXPECT_EQ(served, std::vector<std::string>{"alert"});
}

TEST(ScreenUIStack, PushHidesPopShowsAndRaiseIsOffStageForOneFrame) {
    ShellHarness h;
    ScreenUI* ui = ScreenUI::instance();
    engine::Layer* battle = ui->getScreenStack().front();
    Screen* second = Screen::make("second");
    ui->addScreenUiChild(second);
    EXPECT_FALSE(battle->isVisible());
    EXPECT_TRUE(second->isVisible());

    // Raising the battle screen: gone for a frame, then on top with the others hidden.
    ui->addScreenUiChild(battle);
    // For this one frame the stack and the scene tree disagree: the battle screen is already the
    // last stack entry but has no parent until the next step.
    EXPECT_EQ(battle->getParent(), nullptr);
    EXPECT_EQ(ui->getScreenStack().back(), battle);
    h.step();
    EXPECT_EQ(battle->getParent(), ui);
    EXPECT_TRUE(battle->isRunning());
    EXPECT_TRUE(battle->isVisible());
    EXPECT_FALSE(second->isVisible());

    // Two screens minus one leaves one, which also proves that raising moved the existing entry
    // and did not add a second one.
    ui->removeScreenUIChild(battle);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(ui->getScreenStack().size(), 1u);
}

TEST(ScreenUIStack, ScreenCloseSoundsAndPops) {
    ShellHarness h;
    ScreenUI* ui = ScreenUI::instance();
    engine::Layer* battle = ui->getScreenStack().front();
    Screen* second = Screen::make("second");
    ui->addScreenUiChild(second);
    second->onClose();
    EXPECT_EQ(h.effectCount("sound/closePop.wav"), 1u);
    EXPECT_TRUE(battle->isVisible());
    EXPECT_EQ(ui->getScreenStack().size(), 1u);
}

TEST(UIPopupLook, BackgroundTransparentForTwoTenthsThenOneHundredFiftyAtThreeTenths) {
    ShellHarness h;
    Popup* popup = Popup::make("popup");
    ScreenUI::instance()->addGameLayerChild(popup);
    EXPECT_EQ(popup->getParent(), GameLayer::instance());
    EXPECT_EQ(popup->getZOrder(), 2);
    EXPECT_EQ(popup->getBackground()->getContentSize(), GameLayer::instance()->getScreenSize());
    // At 60 frames a second, 11 frames are 0.183 s, just short of the 0.2 s at which the fade may
    // begin.
    for (int frame = 1; frame <= 11; ++frame) {
        h.step();
        EXPECT_EQ(popup->getBackground()->getOpacity(), 0) << "frame " << frame;
    }
    // 11 + 7 = 18 frames, and 18 / 60 = 0.3 s.
    h.step(7); // 0.3 s
    EXPECT_EQ(popup->getBackground()->getOpacity(), 150);
    // Five further frames show that the opacity holds at 150 and does not run past it.
    h.step(5);
    EXPECT_EQ(popup->getBackground()->getOpacity(), 150);
}

TEST(UIPopupClose, MutedClosesSilentlyUnmutedPlaysOnce) {
    ShellHarness h;
    ScreenUI* ui = ScreenUI::instance();
    Popup* loud = Popup::make("loud");
    Popup* quiet = Popup::make("quiet");
    quiet->setIsMute(true);
    ui->addGameLayerChild(loud);
    ui->addGameLayerChild(quiet);
    h.step();
    // The sound count adds up over the test, so the muted popup closes first, while zero is still
    // the expected number.
    quiet->onClose();
    EXPECT_EQ(h.effectCount("sound/closePop.wav"), 0u);
    loud->onClose();
    EXPECT_EQ(h.effectCount("sound/closePop.wav"), 1u);
    EXPECT_TRUE(ui->isClearOnGamelayer());
}

// The two popups tagged 7 sit next to each other in the list, the arrangement in which a loop that
// erases while walking would skip the second.
TEST(UIPopupClose, RemovalByTagTakesEveryMatchingPopup) {
    ShellHarness h;
    ScreenUI* ui = ScreenUI::instance();
    Popup* a = Popup::make("a");
    Popup* b = Popup::make("b");
    Popup* c = Popup::make("c");
    a->setTag(7);
    b->setTag(7);
    c->setTag(8);
    ui->addGameLayerChild(a);
    ui->addGameLayerChild(b);
    ui->addGameLayerChild(c);
    ui->removeGameLayerByTag(7);
    ASSERT_EQ(ui->getGameLayerChildren().size(), 1u);
    EXPECT_EQ(ui->getGameLayerChildren().front(), c);
    EXPECT_EQ(c->getParent(), GameLayer::instance());
}

TEST(ScreenUIMessages, LayersLeavingTheStageTakeTheirSubscriptionsWithThem) {
    ShellHarness h;
    ScreenUI* ui = ScreenUI::instance();
    Screen* screen = Screen::make("screen");
    Popup* popup = Popup::make("popup");
    // The extra references keep both layers alive off stage, so their counters can still be read
    // after the close.
    screen->retain();
    popup->retain();
    ui->addScreenUiChild(screen);
    ui->addGameLayerChild(popup);
    h.step();
    WyMessageManager::getInstance()->postMessage(kMsgVipNotOpen);
    EXPECT_EQ(screen->messages, 1);
    EXPECT_EQ(popup->messages, 1);

    // Every way off the stage ends the subscriptions, whatever the subclass forgot.
    ui->closeScreenChildrens();
    h.step();
    WyMessageManager::getInstance()->postMessage(kMsgVipNotOpen);
    EXPECT_EQ(screen->messages, 1);
    EXPECT_EQ(popup->messages, 1);
    // With the test's references given up, the last post has no counter to check; it passes by not
    // calling into layers that have gone.
    screen->release();
    popup->release();
    h.step();
    WyMessageManager::getInstance()->postMessage(kMsgVipNotOpen);
}

TEST(ScreenUIMessages, PopupClosedFromItsOwnMessageIsNotCalledAgain) {
    ShellHarness h;
    ScreenUI* ui = ScreenUI::instance();
    Popup* popup = Popup::make("popup");
    ui->addGameLayerChild(popup);
    h.step();
    // Two subscriptions to the same message: the first closes (and frees) the popup.
    WyMessageManager::getInstance()->registerObserver(kMsgBattleCleared, static_cast<UIPopup*>(popup),
                                                      &UIPopup::onCloseSender);
    // Registered second, so the popup is already closed when its turn comes within the same post,
    // and the delivery loop has to notice that.
    WyMessageManager::getInstance()->registerObserver(kMsgBattleCleared, popup, &Popup::onMessage);
    WyMessageManager::getInstance()->postMessage(kMsgBattleCleared);
    EXPECT_TRUE(ui->isClearOnGamelayer());
    h.step();
    WyMessageManager::getInstance()->postMessage(kMsgBattleCleared);
}
