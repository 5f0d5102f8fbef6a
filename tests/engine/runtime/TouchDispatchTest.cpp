/*
 * Sends simulated fingers from the harness through the Director's dispatcher to registered
 * delegates and compares the calls they log. Probes are registered by hand with a priority and a
 * swallow flag, while TouchLayer registers by entering and leaving the stage. Both kinds of
 * handler append to one shared log, so a test checks the order of calls and also the absence of
 * calls. Several tests change the handlers from inside a callback to check what a running dispatch
 * does with them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// One list for all handlers, so calls to different handlers keep their relative order. It outlives
// a single test, which is why SetUp empties it.
std::vector<std::string> gLog;

// A handler that records every call and claims as told.
class Probe : public TouchDelegate {
public:
    Probe(std::string n, bool claims) : name(std::move(n)), claims(claims) {}
    bool touchBegan(Touch*, Event*) override {
        gLog.push_back(name + ".began");
        // Runs after the log line, so whatever the hook sets off is logged behind the call that
        // caused it.
        if (onBegan) onBegan();
        // The return value is the claim on this touch: a probe that answers false gets no move,
        // end or cancel for it.
        return claims;
    }
    void touchMoved(Touch* touch, Event*) override {
        gLog.push_back(name + ".moved");
        if (onMoved) onMoved(touch);
    }
    void touchEnded(Touch*, Event*) override { gLog.push_back(name + ".ended"); }
    void touchCancelled(Touch*, Event*) override { gLog.push_back(name + ".cancelled"); }
    std::string name;
    bool claims;
    std::function<void()> onBegan;
    // Receives the touch because the takeover test has to move it between the handlers' claimed
    // sets.
    std::function<void(Touch*)> onMoved;
};

struct TouchFixture : ::testing::Test {
    void SetUp() override { gLog.clear(); }
    TouchDispatcher* dispatcher() { return Director::getInstance()->getTouchDispatcher(); }
    // Registers the probe by address, so it has to stay alive for every touch the test sends.
    void add(Probe& p, int priority, bool swallows) {
        dispatcher()->addTargetedDelegate(&p, priority, swallows);
    }
    Harness harness;
};

TEST_F(TouchFixture, ServedByAscendingPriorityNewestFirstAmongEquals) {
    Probe a("a", false), b("b", false), c("c", false), d("d", false), e("e", false);
    add(a, 0, false);
    add(b, -5, false);
    add(c, 0, false);
    add(d, 10, false);
    add(e, -5, false);
    harness.touchDown(Point(100, 100));
    // At -5, e was added after b and goes first; at 0, c goes before a for the same reason; d at
    // 10 is last. No probe claims the touch, so it reaches all five.
    EXPECT_EQ(gLog, (std::vector<std::string>{"e.began", "b.began", "c.began", "a.began", "d.began"}));
    // The list itself is kept in serving order, so its front is the handler called first.
    const auto& handlers = dispatcher()->getTargetedHandlers();
    ASSERT_EQ(handlers.size(), 5u);
    EXPECT_EQ(handlers.front()->getDelegate(), &e);
    EXPECT_EQ(handlers.back()->getDelegate(), &d);
}

// The idle probe declines and hears only the began. The first one claims without swallowing, so
// the touch travels on to the swallower at 5, which claims it and ends the search before hidden at
// 9 is asked.
TEST_F(TouchFixture, ClaimersGetTheRestAndSwallowingHidesTheTouch) {
    Probe first("first", true), swallower("swallower", true), hidden("hidden", true), idle("idle", false);
    add(idle, -10, false);
    add(first, 0, false);
    add(swallower, 5, true);
    add(hidden, 9, false);
    harness.touchDown(Point(10, 10));
    harness.touchMove(Point(20, 20));
    harness.touchUp(Point(30, 30));
    EXPECT_EQ(gLog, (std::vector<std::string>{"idle.began", "first.began", "swallower.began", "first.moved",
                                              "swallower.moved", "first.ended", "swallower.ended"}));
    // Once the finger is up no handler may still hold the touch, or its set would keep an entry
    // for a touch that is over.
    for (TargetedTouchHandler* h : dispatcher()->getTargetedHandlers())
        EXPECT_TRUE(h->getClaimedTouches().empty());
    EXPECT_EQ(Director::getInstance()->getActiveTouchCount(), 0u);
}

TEST_F(TouchFixture, ATouchMovedToAnotherHandlersSetCancelsThePreviousHolderOnce) {
    Probe button("button", true), scroller("scroller", true);
    add(button, -1, true);
    add(scroller, 0, false);
    // The scroller takes the touch over on its first move, the way a scrolling list does.
    scroller.onMoved = [&](Touch* touch) {
        // Runs while the move is being dispatched and edits only the claimed sets, never the
        // handler list it walks.
        for (TargetedTouchHandler* h : dispatcher()->getTargetedHandlers()) {
            if (h->getDelegate() == &scroller) {
                // Repeated on each later move without effect, since the scroller holds the touch
                // by then.
                h->getClaimedTouches().insert(touch);
            } else if (h->getClaimedTouches().count(touch)) {
                // The holder is told before it loses the touch. From the second move on no other
                // handler has it, so this branch is not reached again and the cancel comes once.
                h->getDelegate()->touchCancelled(touch, nullptr);
                h->getClaimedTouches().erase(touch);
            }
        }
    };
    // Until then the swallowing button holds it alone; give it to the scroller by hand first.
    button.onMoved = [&](Touch* touch) { scroller.onMoved(touch); };
    harness.touchDown(Point(50, 50));
    harness.touchMove(Point(60, 50));
    harness.touchMove(Point(70, 50));
    harness.touchUp(Point(80, 50));
    // The button's hook calls the scroller's hook directly, which logs nothing for the scroller.
    // The first scroller.moved comes from the same dispatch: the scroller is served after the
    // button and already holds the touch when its turn comes.
    EXPECT_EQ(gLog, (std::vector<std::string>{"button.began", "button.moved", "button.cancelled",
                                              "scroller.moved", "scroller.moved", "scroller.ended"}));
}

TEST_F(TouchFixture, ChangesDuringADispatchTakeEffectAfterIt) {
    Probe early("early", false), added("added", false), removed("removed", false), late("late", false);
    add(early, 0, false);
    add(removed, 5, false);
    add(late, 9, false);
    early.onBegan = [&] {
        // The hook runs again on the later touches; without this check it would add and remove the
        // same probes again.
        if (dispatcher()->findHandler(&added)) return;
        dispatcher()->addTargetedDelegate(&added, -100, false);
        dispatcher()->removeDelegate(&removed);
    };
    harness.touchDown(Point(1, 1));
    harness.touchUp(Point(1, 1));
    // The added probe gets nothing although -100 is ahead of everyone. The removed one at 5 had
    // not had its turn yet and is skipped already in this dispatch. The up logs nothing because
    // nobody claimed the touch.
    EXPECT_EQ(gLog, (std::vector<std::string>{"early.began", "late.began"}));
    gLog.clear();
    harness.touchDown(Point(1, 1));
    EXPECT_EQ(gLog, (std::vector<std::string>{"added.began", "early.began", "late.began"}));
    // Added and removed again within one dispatch: nothing stays.
    Probe flicker("flicker", false);
    late.onBegan = [&] {
        dispatcher()->addTargetedDelegate(&flicker, 0, false);
        dispatcher()->removeDelegate(&flicker);
    };
    // Uses another finger because the previous one is still down.
    harness.touchDown(Point(1, 1), 1);
    EXPECT_EQ(dispatcher()->findHandler(&flicker), nullptr);
}

TEST_F(TouchFixture, TouchesCarryDesignAndViewLocations) {
    // Stores what the touch reports during each call, then lets Probe log and claim it; without
    // the claim no move would arrive.
    struct Catcher : Probe {
        Catcher() : Probe("c", true) {}
        bool touchBegan(Touch* t, Event* e) override {
            began = t->getLocation();
            view = t->getLocationInView();
            return Probe::touchBegan(t, e);
        }
        void touchMoved(Touch* t, Event* e) override {
            delta = t->getDelta();
            start = t->getStartLocation();
            Probe::touchMoved(t, e);
        }
        Point began, view, delta, start;
    } catcher;
    add(catcher, 0, false);
    harness.touchDown(Point(100, 200));
    harness.touchMove(Point(130, 180));
    // The harness window is half the design size: y flips and halves in view pixels.
    EXPECT_EQ(catcher.began, Point(100, 200));
    // x is 100 / 2 = 50; y is (2208 - 200) / 2 = 1004, with 2208 as the design height.
    EXPECT_EQ(catcher.view, Point(50, 1004));
    // The delta is the move since the last position, (130 - 100, 180 - 200), while the start stays
    // where the finger went down.
    EXPECT_EQ(catcher.delta, Point(30, -20));
    EXPECT_EQ(catcher.start, Point(100, 200));
}

TEST_F(TouchFixture, AFingerDownAgainWithoutUpCancelsItsOldTouch) {
    Probe p("p", true);
    add(p, 0, false);
    harness.touchDown(Point(5, 5));
    harness.touchDown(Point(6, 6));
    harness.touchMove(Point(7, 7), 9); // unknown finger: dropped
    // The old touch is cancelled before the new one begins, so the handler never holds two touches
    // for one finger.
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.began", "p.cancelled", "p.began"}));
    EXPECT_EQ(Director::getInstance()->getActiveTouchCount(), 1u);
}

// Layers register when they enter the stage, before their children.
class TouchLayer : public Layer {
public:
    static TouchLayer* create(const std::string& name) {
        auto* l = new TouchLayer();
        l->init();
        l->name = name;
        // Only marks the layer while it is off stage; the registration follows when it enters.
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    bool touchBegan(Touch*, Event*) override {
        gLog.push_back(name);
        // Claims nothing, so one tap is offered to every registered layer and the log shows the
        // full order.
        return false;
    }
    std::string name;
};

TEST_F(TouchFixture, LayersRegisterOnEnterParentFirstAndLeaveOnExit) {
    Scene* scene = Scene::create();
    TouchLayer* parent = TouchLayer::create("parent");
    TouchLayer* child = TouchLayer::create("child");
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_TRUE(dispatcher()->getTargetedHandlers().empty());
    harness.runScene(scene);
    harness.tap(Point(10, 10));
    // Equal priorities: the child registered after its parent, so it is served first.
    EXPECT_EQ(gLog, (std::vector<std::string>{"child", "parent"}));
    // A child added later registers at once.
    TouchLayer* late = TouchLayer::create("late");
    parent->addChild(late);
    gLog.clear();
    harness.tap(Point(10, 10));
    EXPECT_EQ(gLog, (std::vector<std::string>{"late", "child", "parent"}));
    // Takes parent, child and late off the stage together, so all three registrations must go.
    parent->removeFromParent();
    EXPECT_TRUE(dispatcher()->getTargetedHandlers().empty());
    // Touches off while on stage unregisters at once.
    TouchLayer* solo = TouchLayer::create("solo");
    scene->addChild(solo);
    EXPECT_EQ(dispatcher()->getTargetedHandlers().size(), 1u);
    solo->setTouchEnabled(false);
    EXPECT_TRUE(dispatcher()->getTargetedHandlers().empty());
}

TEST_F(TouchFixture, ALayerRemovedDuringADispatchIsNotCalledAfterwards) {
    Scene* scene = Scene::create();
    TouchLayer* victim = TouchLayer::create("victim");
    scene->addChild(victim);
    harness.runScene(scene);
    Probe killer("killer", false);
    // The low priority has the killer served before the layer, which is still waiting for its turn
    // when it is removed.
    add(killer, -50, false);
    killer.onBegan = [&] { victim->removeFromParent(); }; // destroyed here
    harness.touchDown(Point(3, 3));
    EXPECT_EQ(gLog, (std::vector<std::string>{"killer.began"}));
    // Only the killer's own handler is left.
    EXPECT_EQ(dispatcher()->getTargetedHandlers().size(), 1u);
}

} // namespace
