/*
 * Drives layers through a game harness with simulated touches, frames and messages, and checks
 * what a layer must keep up during its life. Touches go from the dispatcher to the handlers in
 * priority order, and may be declined, claimed from another holder or given up. Sheets are counted
 * per use and given back when the layer that used them dies. Messages reach a layer either by
 * direct registration or through its subscription table. Several tests depend on object lifetime:
 * a created layer belongs to the autorelease pool, and stepping the harness drains that pool.
 */
#include <gtest/gtest.h>

#include "engine/media/SpriteFrameCache.h"
#include "game/kit/KitTestSupport.h"
#include "kit/WyResource.h"
#include "shell/WyMessageManager.h"

using engine::Point;
using engine::Rect;
using engine::Size;
using kit_test::GameHarness;
using kit_test::Probe;

namespace {

// A layer that takes a touch exactly when the shared hit test says so.
class HitLayer : public WyLayer {
public:
    // The returned layer is autoreleased, so it has to be added to a parent or retained before the
    // next step drains the pool.
    static HitLayer* create() {
        auto* layer = new HitLayer();
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool touchBegan(engine::Touch* touch, engine::Event*) override {
        // Counted apart from the result, so a refused touch can be told from one that never
        // reached the layer.
        ++asked;
        hit = isTouchInside(touch);
        return hit;
    }
    int asked = 0;
    bool hit = false;
};

// One row of the hit test. A default Rect as conditional sets no extra limit; otherwise the touch
// must lie inside both the layer's box and this rectangle. With Rect(0, 0, 140, 2208) a touch at x
// = 150 is refused although the box spans 100 to 300.
struct HitCase {
    const char* name;
    Rect conditional;
    float scale;
    Point touch;
    bool expected;
};

} // namespace

TEST(WyLayerHitTest, BoxEdgesScaleAndConditionalRectangle) {
    // The layer covers (100,100)-(300,200) unscaled.
    const HitCase cases[] = {
        {"inside", Rect(), 1.f, Point(150, 150), true},
        {"right and top edge", Rect(), 1.f, Point(300, 200), true},
        {"lower left corner", Rect(), 1.f, Point(100, 100), true},
        {"just past the right edge", Rect(), 1.f, Point(302, 150), false},
        {"below", Rect(), 1.f, Point(150, 98), false},
        {"inside the box, outside the rectangle", Rect(0, 0, 140, 2208), 1.f, Point(150, 150), false},
        {"inside both", Rect(0, 0, 200, 2208), 1.f, Point(150, 150), true},
        {"outside the box, inside the rectangle", Rect(0, 0, 1242, 2208), 1.f, Point(350, 150), false},
    };
    for (const HitCase& c : cases) {
        // A new harness for each row keeps layers of earlier rows from receiving this row's touch.
        GameHarness h;
        HitLayer* layer = HitLayer::create();
        layer->setContentSize(Size(200, 100));
        layer->setPosition(Point(100, 100));
        layer->setScale(c.scale);
        layer->setConditionalTouchRect(c.conditional);
        h.stage()->addChild(layer);
        h.step();
        h.touchDown(c.touch);
        h.touchUp(c.touch);
        EXPECT_EQ(layer->asked, 1) << c.name;
        EXPECT_EQ(layer->hit, c.expected) << c.name;
    }
}

// The plain layer has priority -5 and is served before the probe at 0. Swallowing applies to a
// touch that a layer has accepted; the base layer declines, so the probe behind still gets both
// the beginning and the end.
TEST(WyLayerTouches, BaseLayerTakesNothingAndRegistersWithItsPriorityAndSwallowFlag) {
    GameHarness h;
    auto* plain = WyLayer::create();
    plain->setContentSize(Size(1242, 2208));
    plain->setTouchPriority(-5);
    plain->setIsSwallowTouch(true);
    plain->setTouchEnabled(true);
    Probe* below = Probe::create(0, false);
    h.stage()->addChild(below);
    h.stage()->addChild(plain);
    h.step();
    auto* handler = engine::Director::getInstance()->getTouchDispatcher()->findHandler(plain);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -5);
    EXPECT_TRUE(handler->isSwallowsTouches());
    h.tap(Point(500, 500));
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(below->ended, 1);
}

TEST(WyLayerTouches, ClaimTouchCancelsThePreviousHolderOnceAndTakesTheEnd) {
    GameHarness h;
    // The claimer is served first and shares the touch; the holder behind swallows it.
    Probe* claimer = Probe::create(-1, false);
    Probe* holder = Probe::create(0, true);
    h.stage()->addChild(holder);
    h.stage()->addChild(claimer);
    h.step();
    h.touchDown(Point(600, 600));
    ASSERT_EQ(holder->began, 1);
    // Fatal on failure, because the calls below pass this touch on.
    ASSERT_NE(claimer->lastTouch, nullptr);
    claimer->claimTouch(claimer->lastTouch);
    // The repeated claim must not cancel the holder a second time.
    claimer->claimTouch(claimer->lastTouch);
    h.touchMove(Point(600, 700));
    h.touchUp(Point(600, 700));
    EXPECT_EQ(holder->cancelled, 1);
    EXPECT_EQ(holder->moved, 0);
    EXPECT_EQ(holder->ended, 0);
    EXPECT_EQ(claimer->moved, 1);
    EXPECT_EQ(claimer->ended, 1);
}

// Giving up a touch differs from losing it to a claim: the probe hears neither an end nor a
// cancel, even though it had accepted the touch.
TEST(WyLayerTouches, UnclaimTouchGivesItUpSilently) {
    GameHarness h;
    Probe* probe = Probe::create(0, true);
    h.stage()->addChild(probe);
    h.step();
    h.touchDown(Point(600, 600));
    probe->unclaimTouch(probe->lastTouch);
    h.touchUp(Point(600, 600));
    EXPECT_EQ(probe->ended, 0);
    EXPECT_EQ(probe->cancelled, 0);
}

namespace {
const std::string kSheetPath = kit_test::fixturePath("kit_sheet.plist");
// Points into the string above, so that string must be defined first; within one source file,
// globals are initialised in order of definition.
const char* const kSheet = kSheetPath.c_str();

// Uses one frame of the fixture sheet as the sign that the whole sheet is in the cache.
bool frameLoaded() {
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("kit_dot.png") != nullptr;
}
} // namespace

// Uses are counted per call, not per layer: two by the first layer and one by the second make 3.
// The first layer's death gives back both of its uses and leaves 1, so the frames stay until the
// second layer dies too.
TEST(WyLayerSheets, SheetStaysWhileAnyUserHoldsIt) {
    GameHarness h;
    WyResource* resources = WyResource::getInstance();
    auto* first = WyLayer::create();
    auto* second = WyLayer::create();
    first->retain();
    second->retain();
    first->use(kSheet);
    first->use(kSheet);
    second->use(kSheet);
    EXPECT_EQ(resources->getUseCount(kSheet), 3);
    EXPECT_TRUE(frameLoaded());

    first->release();
    // The pool still holds its own reference to the first layer, so this drain is what destroys
    // it.
    h.step();
    EXPECT_EQ(resources->getUseCount(kSheet), 1);
    EXPECT_TRUE(frameLoaded());

    second->release();
    h.step();
    EXPECT_EQ(resources->getUseCount(kSheet), 0);
    EXPECT_FALSE(frameLoaded());

    // Released to zero, then used again: a fresh entry that loads the frames again.
    auto* third = WyLayer::create();
    third->use(kSheet);
    EXPECT_EQ(resources->getUseCount(kSheet), 1);
    EXPECT_TRUE(frameLoaded());
}

TEST(WyLayerSheets, UseForeverOutlivesEveryLayer) {
    GameHarness h;
    auto* keeper = WyLayer::create();
    keeper->useForever(kSheet);
    auto* user = WyLayer::create();
    user->use(kSheet);
    // Neither layer is retained or on stage, so both die here. The count falls from 2 to 1: the
    // ordinary use is returned and the permanent one stays.
    h.step(2);
    EXPECT_EQ(WyResource::getInstance()->getUseCount(kSheet), 1);
    EXPECT_TRUE(frameLoaded());
    // Releasing an unknown sheet changes nothing.
    WyResource::getInstance()->unuseResource("TP/never-used.plist");
    EXPECT_EQ(WyResource::getInstance()->getUseCount("TP/never-used.plist"), 0);
}

namespace {
class Listener : public WyLayer {
public:
    static Listener* create(int* calls) {
        auto* l = new Listener();
        l->init();
        l->calls = calls;
        l->autorelease();
        return l;
    }
    void onMessage(engine::Ref*) { ++*calls; }
    // The counter lives in the test, so it can still be read after the listener is gone.
    int* calls = nullptr;
};
} // namespace

// Nothing here unregisters the listener; its destruction alone must end the subscription. The
// first post shows that the registration worked, without which the silence after the drain would
// prove nothing.
TEST(WyLayerMessages, DestroyedSubscriberIsNeverCalled) {
    GameHarness h;
    int calls = 0;
    // Subscribed and destroyed without ever being on stage.
    Listener* listener = Listener::create(&calls);
    WyMessageManager::getInstance()->registerObserver(kMsgVipNotOpen, listener, &Listener::onMessage);
    WyMessageManager::getInstance()->postMessage(kMsgVipNotOpen);
    EXPECT_EQ(calls, 1);
    h.step(); // the pool drain destroys it
    WyMessageManager::getInstance()->postMessage(kMsgVipNotOpen);
    EXPECT_EQ(calls, 1);
}

namespace {
// A plain layer with a table of two messages, one of them heard twice.
class Hearer : public WyLayer {
public:
    static Hearer* create() {
        auto* l = new Hearer();
        l->init();
        l->autorelease();
        return l;
    }
    // Each entry is a subscription of its own, so the repeated gold entry makes one post call
    // onGold twice.
    std::vector<MessageSubscription> subscriptions() const override {
        return {hear(kMsgVipNotOpen, &Hearer::onVip), hear(kMsgNotEnoughGold, &Hearer::onGold),
                hear(kMsgNotEnoughGold, &Hearer::onGold)};
    }
    void onVip(engine::Ref*) { ++vip; }
    void onGold(engine::Ref*) { ++gold; }
    int vip = 0;
    int gold = 0;
};
} // namespace

// The table is heard while the layer is on stage, as often as it lists a message, and not at all
// once it has left, however often it comes and goes.
TEST(WyLayerMessages, TheTableIsHeardWhileOnStageOnly) {
    GameHarness h;
    WyMessageManager* bus = WyMessageManager::getInstance();
    Hearer* layer = Hearer::create();
    // Our own reference keeps the layer usable between visits, when no parent holds it. The
    // release at the end balances it.
    layer->retain();
    bus->postMessage(kMsgVipNotOpen);
    EXPECT_EQ(layer->vip, 0) << "heard before it entered";
    for (int visit = 1; visit <= 3; ++visit) {
        h.stage()->addChild(layer);
        // No frame runs between adding the layer and posting: subscribing happens on entry and
        // delivery happens inside the post. After the third visit vip is 3 and gold is 6.
        bus->postMessage(kMsgVipNotOpen);
        bus->postMessage(kMsgNotEnoughGold);
        EXPECT_EQ(layer->vip, visit);
        EXPECT_EQ(layer->gold, 2 * visit);
        layer->removeFromParentAndCleanup(true);
        bus->postMessage(kMsgVipNotOpen);
        bus->postMessage(kMsgNotEnoughGold);
        EXPECT_EQ(layer->vip, visit) << "heard after it left";
        EXPECT_EQ(layer->gold, 2 * visit);
    }
    layer->release();
}
