/*
 * Steps the scheduler through whole frames and checks when timers fire and in what order callbacks
 * run. Callbacks write either the number of the current frame or a name into one of two shared
 * logs, which the fixture empties before each test. The fixture also puts a scene on stage, so
 * nodes added to it are active at once. The last test makes random changes directly on the
 * scheduler, mirrors each one in a plain model and compares the two after every frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Which frame (1-based, counted by the harness) each timer fired on.
std::vector<int> gFires;
// Names of the callbacks in the order they ran, for tests where the sequence matters more than the
// frame number.
std::vector<std::string> gOrder;

// The director counts finished frames, so during a callback the frame in progress is one more: 0
// finished gives frame 1. Between steps the result is the number of the frame still to come.
int currentFrame() {
    return static_cast<int>(Director::getInstance()->getTotalFrames()) + 1;
}

class Ticker : public Node {
public:
    static Ticker* create() {
        auto* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    void tick(float) { gFires.push_back(currentFrame()); }
    void other(float) { gOrder.push_back(name + ".other"); }
    void update(float) override { gOrder.push_back(name); }
    void timer(float) { gOrder.push_back(name + ".timer"); }
    std::string name;
};

// Lasts 10 seconds, far longer than the single step it is used for, so it is sure to be still
// running when the order is recorded.
class RecordingAction : public ActionInterval {
public:
    static RecordingAction* create() {
        auto* a = new RecordingAction();
        a->initWithDuration(10.f);
        a->autorelease();
        return a;
    }
    void update(float) override { gOrder.push_back("action"); }
};

struct SchedulerFixture : ::testing::Test {
    void SetUp() override {
        gFires.clear();
        gOrder.clear();
        // On stage at once, so the frames of the test are numbered from 1.
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // The scene is already on stage, so what the caller schedules on the node runs from the next
    // step. The scene owns the node; the returned pointer is good only while the node stays in the
    // tree or the pool.
    Ticker* addTicker(const std::string& name = "t") {
        Ticker* t = Ticker::create();
        t->name = name;
        scene->addChild(t);
        return t;
    }
    Harness harness;
    Scene* scene = nullptr;
};

// The repeat field counts the firings after the first, and expected holds frame numbers counted
// from the moment of scheduling.
struct TimerCase {
    const char* what;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    std::vector<int> expected;
};

TEST_F(SchedulerFixture, TimersFireOnTheExpectedFrames) {
    // At 60 frames a second 0.2 s is 12 frames and 0.25 s is 15. A delay of 0.5 s with an interval
    // of 0.1 s gives 30, then 36 and 42. An interval shorter than a frame isn't caught up with
    // several calls: 0.001 s with 4 repeats fires once in each of five frames.
    const TimerCase cases[] = {
        {"0.2 s at 1/60 keeps the remainder", 0.2f, kRepeatForever, 0.f, 40, {12, 24, 36}},
        {"n repeats fire n + 1 times", 0.2f, 4, 0.f, 90, {12, 24, 36, 48, 60}},
        {"once with no delay fires on the next frame", 0.f, 0, 0.f, 5, {1}},
        {"once after half a second", 0.f, 0, 0.5f, 40, {30}},
        {"the delay comes first, then the interval", 0.1f, 2, 0.5f, 60, {30, 36, 42}},
        {"interval 0 fires every frame", 0.f, kRepeatForever, 0.f, 3, {1, 2, 3}},
        {"an interval not a multiple of the frame", 0.25f, 3, 0.f, 70, {15, 30, 45, 60}},
        {"an interval shorter than a frame fires once a frame", 0.001f, 4, 0.f, 8, {1, 2, 3, 4, 5}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.what);
        gFires.clear();
        Ticker* t = addTicker();
        t->schedule(&Ticker::tick, c.interval, c.repeat, c.delay);
        // The number of frames finished before this case. Taking it off each recorded frame makes
        // every case count from 1, although all of them share one running director.
        const int start = currentFrame() - 1;
        harness.step(c.frames);
        for (int& f : gFires)
            f -= start;
        EXPECT_EQ(gFires, c.expected);
        // A timer with a limited count must have unscheduled itself after its last firing; only
        // the endless ones may still be there.
        EXPECT_FALSE(t->isScheduled(&Ticker::tick) && c.repeat != kRepeatForever);
        // Ends the endless timers too, which would otherwise go on writing into the log of the
        // next case.
        t->removeFromParent();
    }
}

TEST_F(SchedulerFixture, SchedulingAgainOnlyChangesTheInterval) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 0.2f, 1, 0.f);
    harness.step(6); // 0.1 s accumulated
    t->schedule(&Ticker::tick, 0.1f, kRepeatForever, 5.f);
    // The 6 frames already accumulated count towards the new interval. At frame 7 the total is
    // 7/60 s, past 0.1 s, so the timer fires and keeps 1/60 s; five more frames make 0.1 s again
    // at frame 12. One repeat means two firings, so nothing follows, although the second call
    // asked for an endless timer.
    harness.step(60);
    // The repeat count (one repeat) and the delay of the first scheduling stay.
    EXPECT_EQ(gFires, (std::vector<int>{7, 12}));
}

TEST_F(SchedulerFixture, CallbacksMayScheduleAndUnschedule) {
    // The first callback removes itself while it is being called, and also removes a timer that
    // the same pass has yet to reach. The scheduler has to cope with both without skipping or
    // repeating a call.
    struct Chain : Ticker {
        void first(float) {
            gOrder.push_back("first");
            scheduleOnce(&Chain::second, 0.f); // waits for the next frame
            unschedule(&Chain::first);
            unschedule(&Chain::third); // due in this same frame: must not run
        }
        void second(float) { gOrder.push_back("second@" + std::to_string(currentFrame())); }
        void third(float) { gOrder.push_back("third"); }
    };
    auto* c = new Chain();
    c->init();
    c->autorelease();
    scene->addChild(c);
    c->schedule(&Chain::first, 0.f);
    // Scheduled after first, so it comes later in the same pass and first still has time to cancel
    // it.
    c->schedule(&Chain::third, 0.f);
    harness.step(4);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"first", "second@2"}));
}

TEST_F(SchedulerFixture, UpdatesRunByPriorityThenActionsThenTimers) {
    struct Entry {
        const char* name;
        int priority;
    };
    const Entry entries[] = {{"p5", 5},    {"n3", -3}, {"z1", 0}, {"z2", 0},
                             {"n10", -10}, {"p5b", 5}, {"p1", 1}};
    Ticker* last = nullptr;
    for (const Entry& e : entries) {
        last = addTicker(e.name);
        last->scheduleUpdateWithPriority(e.priority);
    }
    // The last node, p1, gives up its update and gets a timer and an action instead, so one frame
    // shows all three stages. Lower priorities run first, and equal ones in the order they were
    // scheduled: p5 before p5b, although others were scheduled between them.
    last->unscheduleUpdate();
    last->schedule(&Ticker::timer, 0.f);
    last->runAction(RecordingAction::create());
    harness.step();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"n10", "n3", "z1", "z2", "p5", "p5b", "action", "p1.timer"}));
}

// What an update schedules for others (and for itself at another priority) starts with the next
// frame, in the place its priority gives it.
TEST_F(SchedulerFixture, WhatAnUpdateSchedulesJoinsOnTheNextFrameInItsPlace) {
    struct Starter : Ticker {
        void update(float) override {
            gOrder.push_back("a@" + std::to_string(currentFrame()));
            // Set up just once; a second pass would add nodes that already have a parent.
            if (started) return;
            started = true;
            for (Ticker* t : others) {
                t->name = t == others[0] ? "b" : t == others[1] ? "c" : "d";
                scene->addChild(t);
            }
            others[0]->scheduleUpdateWithPriority(-1);
            others[1]->scheduleUpdate();
            others[2]->schedule(&Ticker::timer, 0.f);
            // Moves this node from priority 0 to 5 while its own update is running. It isn't
            // called again in frame 1, and in frame 2 it comes after b at -1 and c at 0.
            scheduleUpdateWithPriority(5);
        }
        Scene* scene = nullptr;
        std::vector<Ticker*> others;
        bool started = false;
    };
    auto* a = new Starter();
    a->init();
    a->autorelease();
    a->scene = scene;
    // These are autoreleased and have no parent yet, so the first update must add them to the
    // scene before the pool is emptied at the end of that frame.
    a->others = {Ticker::create(), Ticker::create(), Ticker::create()};
    scene->addChild(a);
    a->scheduleUpdate();
    harness.step(2);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"a@1", "b", "c", "a@2", "d.timer"}));
}

TEST_F(SchedulerFixture, NodesOffStageArePausedUntilTheyEnter) {
    Ticker* t = Ticker::create();
    // With no parent the node would be destroyed when the pool is emptied at the end of the first
    // step.
    t->retain();
    t->schedule(&Ticker::tick, 0.f);
    t->scheduleUpdate();
    harness.step(3);
    EXPECT_TRUE(gFires.empty());
    EXPECT_TRUE(gOrder.empty());
    scene->addChild(t);
    harness.step(2);
    EXPECT_EQ(gFires.size(), 2u);
    // Removed without cleanup: kept but paused; added again: it goes on.
    t->removeFromParentAndCleanup(false);
    harness.step(3);
    EXPECT_EQ(gFires.size(), 2u);
    scene->addChild(t);
    harness.step();
    EXPECT_EQ(gFires.size(), 3u);
    // Cleanup ends everything.
    t->removeFromParent();
    // Adding the node again brings back nothing, because the removal with cleanup dropped its
    // timer and its update instead of pausing them.
    scene->addChild(t);
    harness.step(2);
    EXPECT_EQ(gFires.size(), 3u);
    t->release();
}

TEST_F(SchedulerFixture, ANodeRemovedByAnotherUpdateIsNotCalledAgain) {
    struct Remover : Ticker {
        void update(float) override {
            gOrder.push_back("remover");
            if (victim) victim->removeFromParent(); // destroyed now
            // The second frame calls this update again, when the node may no longer exist, so the
            // pointer must not be used twice.
            victim = nullptr;
        }
        Node* victim = nullptr;
    };
    auto* r = new Remover();
    r->init();
    r->autorelease();
    scene->addChild(r);
    r->scheduleUpdate();
    Ticker* victim = addTicker("victim");
    // Same priority as the remover but scheduled later, so this update and the timer below are
    // both still due in the frame that removes the node. Neither may run.
    victim->scheduleUpdate();
    victim->schedule(&Ticker::timer, 0.f);
    r->victim = victim;
    harness.step(2);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"remover", "remover"}));
}

// Many targets scheduled, moved between priorities, paused, unscheduled and destroyed (their
// addresses then taken by new ones) in a seeded order, against a plain model of the lists: every
// frame calls exactly the model's updates and timers, in its order.
TEST_F(SchedulerFixture, LookUpsByTargetFollowEveryChange) {
    struct ModelEntry {
        Ticker* target;
        std::string name;
        int priority;
        bool paused;
    };
    std::vector<ModelEntry> updates;              // in calling order
    std::vector<std::pair<Ticker*, bool>> timers; // target, paused; in calling order
    std::vector<Ticker*> live;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so every run makes the same changes. The
    // low eight bits are dropped because they repeat in short cycles. The result lies in 0 to n -
    // 1, and n must not be zero.
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Inserts before the first entry of a higher priority: with -1, 0, 0, 2 in the list, a new 0
    // goes just before the 2.
    auto place = [&updates](const ModelEntry& e) {
        // Behind every entry of its priority (zero keeps registration order too).
        auto at = std::find_if(updates.begin(), updates.end(),
                               [&e](const ModelEntry& x) { return x.priority > e.priority; });
        updates.insert(at, e);
    };
    auto findUpdate = [&updates](Ticker* t) {
        return std::find_if(updates.begin(), updates.end(),
                            [t](const ModelEntry& e) { return e.target == t; });
    };
    auto findTimer = [&timers](Ticker* t) {
        return std::find_if(timers.begin(), timers.end(), [t](const auto& e) { return e.first == t; });
    };
    int made = 0;
    for (int frame = 0; frame < 200; ++frame) {
        for (int op = 0; op < 6; ++op) {
            // At least three nodes are kept alive, so the random pick below never has an empty
            // list to choose from.
            if (live.size() < 3 || next(10) == 0) {
                // Not autoreleased: a release destroys it at once.
                auto* t = new Ticker();
                t->init();
                t->name = "t" + std::to_string(made++);
                live.push_back(t);
                continue;
            }
            Ticker* t = live[next(static_cast<std::uint32_t>(live.size()))];
            switch (next(7)) {
            case 0:
            case 1: {
                const int priority = static_cast<int>(next(5)) - 2;
                // Called on the scheduler itself with paused false, because these nodes never
                // enter the stage and their own scheduling would leave them paused.
                scheduler->scheduleUpdate(schedule_selector(&Ticker::update), t, priority, false);
                auto found = findUpdate(t);
                // Scheduling again at the same priority changes nothing: the entry keeps its place
                // and, if it was paused, stays paused. At another priority it leaves its old place
                // and joins unpaused behind its new equals.
                if (found != updates.end() && found->priority == priority) break;
                if (found != updates.end()) updates.erase(found);
                place(ModelEntry{t, t->name, priority, false});
                break;
            }
            case 2:
                scheduler->unscheduleUpdateForTarget(t);
                if (findUpdate(t) != updates.end()) updates.erase(findUpdate(t));
                break;
            case 3:
                scheduler->scheduleSelector(schedule_selector(&Ticker::timer), t, 0.f, false);
                // A timer that is already scheduled keeps both its place and its paused state.
                if (findTimer(t) == timers.end()) timers.emplace_back(t, false);
                break;
            case 4:
                scheduler->unscheduleSelector(schedule_selector(&Ticker::timer), t);
                if (findTimer(t) != timers.end()) timers.erase(findTimer(t));
                break;
            case 5: {
                const bool pause = next(2) == 0;
                if (pause)
                    scheduler->pauseTarget(t);
                else
                    scheduler->resumeTarget(t);
                // Pausing covers what the target has scheduled at this moment, its update and its
                // timer together. A target with neither isn't remembered as paused, so something
                // scheduled on it later starts active.
                if (findUpdate(t) != updates.end()) findUpdate(t)->paused = pause;
                if (findTimer(t) != timers.end()) findTimer(t)->second = pause;
                break;
            }
            default:
                // Gone: a node unschedules everything as it goes.
                live.erase(std::find(live.begin(), live.end(), t));
                // The model must forget the node before the release: a new node may get the same
                // address and would then be taken for the old one.
                if (findUpdate(t) != updates.end()) updates.erase(findUpdate(t));
                if (findTimer(t) != timers.end()) timers.erase(findTimer(t));
                t->release();
                break;
            }
        }
        // All updates come before all timers, each list in its own order, with paused entries left
        // out.
        std::vector<std::string> expected;
        for (const ModelEntry& e : updates)
            if (!e.paused) expected.push_back(e.name);
        for (const auto& e : timers)
            if (!e.second) expected.push_back(e.first->name + ".timer");
        gOrder.clear();
        harness.step();
        // Stops at the first frame that differs, since the later ones would only repeat the same
        // mismatch.
        ASSERT_EQ(gOrder, expected) << "frame " << frame;
    }
    // These nodes have no parent and were not autoreleased, so the test holds the only reference
    // to each survivor.
    for (Ticker* t : live)
        t->release();
}

} // namespace
