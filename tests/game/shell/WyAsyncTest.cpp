/*
 * Tests the queue that carries calls over to the main loop, where one task runs per frame in order
 * of arrival. Tasks can be appended at any time, even before the queue's node exists, but they run
 * only while that node is installed as the director's notification node. Asking for sharedAsync()
 * is what installs it. The harness supplies the frames, and Target records each call as text so
 * that order and arguments can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "shell/WyAsync.h"
#include "support/Harness.h"

namespace {

struct Target : engine::Ref {
    std::vector<std::string> calls;
    void onTexts(std::string first, std::string second) { calls.push_back(first + "|" + second); }
    // The pointer is read when the task runs, not when it is queued, so the caller's int must live
    // until that frame.
    void onData(void* data) { calls.push_back("data:" + std::to_string(*static_cast<int*>(data))); }
    // Queues another task from inside a running one, which must wait for a later frame.
    void appendAnother(std::string first, std::string) {
        calls.push_back(first);
        WyAsync::RunForPlatformDelegate(this, &Target::onTexts, std::string("later"), std::string());
    }
};

// Counts how often it is drawn and still passes the visit on to the base class.
struct CountingNode : engine::Node {
    int visits = 0;
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) override {
        ++visits;
        Node::visit(renderer, parentToWorld);
    }
};

class WyAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.runScene(engine::Scene::create());
        // This is more than a check: the call also installs the queue node that the tests depend
        // on.
        ASSERT_NE(WyAsync::sharedAsync(), nullptr);
    }
    testing_support::Harness harness;
    Target target;
};

TEST_F(WyAsyncTest, RunsOneTaskPerFrameInArrivalOrder) {
    WyAsync::RunForPlatformDelegate(&target, &Target::onTexts, std::string("a"), std::string("1"));
    WyAsync::RunForPlatformDelegate(&target, &Target::onTexts, std::string("b"), std::string("2"));
    int value = 7;
    WyAsync::RunInMainLoopOnce(&target, &Target::onData, &value);
    EXPECT_TRUE(target.calls.empty()) << "appending never runs a task";

    // The whole record expected after each frame: one more entry for each of the three tasks, then
    // no change in the fourth frame, when the queue is empty.
    const std::vector<std::vector<std::string>> afterFrame = {
        {"a|1"}, {"a|1", "b|2"}, {"a|1", "b|2", "data:7"}, {"a|1", "b|2", "data:7"}};
    for (const auto& expected : afterFrame) {
        harness.step();
        EXPECT_EQ(target.calls, expected);
    }
    EXPECT_EQ(WyAsync::pendingTaskCount(), 0u);
}

TEST_F(WyAsyncTest, TaskAppendedByATaskRunsOnALaterFrame) {
    WyAsync::RunForPlatformDelegate(&target, &Target::appendAnother, std::string("first"), std::string());
    harness.step();
    EXPECT_EQ(target.calls, std::vector<std::string>{"first"});
    EXPECT_EQ(WyAsync::pendingTaskCount(), 1u);
    harness.step();
    EXPECT_EQ(target.calls, (std::vector<std::string>{"first", "later|"}));
}

TEST_F(WyAsyncTest, IsTheNotificationNodeAndDrawsItsChildrenEveryFrame) {
    EXPECT_EQ(engine::Director::getInstance()->getNotificationNode(), WyAsync::sharedAsync());
    auto* child = new CountingNode();
    child->init();
    // Gives up the creator's own reference, so from here on the child lives through the node it is
    // added to.
    child->autorelease();
    WyAsync::sharedAsync()->RunInMainLoopEveryFrame(child);
    harness.runScene(engine::Scene::create()); // a scene change keeps the queue node installed
    // Counted from here, since earlier frames may already have drawn the child. Of the next three
    // frames the first has a task and the other two have none, and each must draw the child once.
    const int before = child->visits;
    WyAsync::RunForPlatformDelegate(&target, &Target::onTexts, std::string("x"), std::string());
    harness.step(3);
    EXPECT_EQ(child->visits - before, 3) << "empty and busy frames alike";
    EXPECT_EQ(target.calls, std::vector<std::string>{"x|"});
}

TEST_F(WyAsyncTest, TasksWithoutTargetOrMethodAreDroppedSafely) {
    // The cast gives the null pointer a type, from which the template can still deduce Target.
    WyAsync::RunForPlatformDelegate(static_cast<Target*>(nullptr), &Target::onTexts, std::string("lost"),
                                    std::string());
    WyAsync::RunInMainLoopOnce(&target, nullptr, nullptr);
    WyAsync::RunForPlatformDelegate(&target, &Target::onTexts, std::string("kept"), std::string());
    // Three frames are enough for the valid task even if each dropped one uses up a frame of its
    // own.
    harness.step(3);
    EXPECT_EQ(target.calls, std::vector<std::string>{"kept|"});
}

TEST(WyAsyncRestart, AskingAgainAfterADirectorResetInstallsTheSameQueueAgain) {
    Target target;
    WyAsync* queue = nullptr;
    {
        // The inner block ends the first harness before the second is built, while the queue
        // pointer is kept for comparison.
        testing_support::Harness first;
        queue = WyAsync::sharedAsync();
    }
    testing_support::Harness second;
    second.runScene(engine::Scene::create());
    // The call matters as much as the comparison: it installs the queue under the new director,
    // without which the task below would not run.
    EXPECT_EQ(WyAsync::sharedAsync(), queue);
    WyAsync::RunForPlatformDelegate(&target, &Target::onTexts, std::string("after reset"), std::string());
    second.step();
    EXPECT_EQ(target.calls, std::vector<std::string>{"after reset|"});
}

TEST(WyAsyncEarly, EventsQueuedBeforeTheQueueNodeExistsRunOnceItIsInstalled) {
    Target target;
    WyAsync::RunForPlatformDelegate(&target, &Target::onTexts, std::string("early"), std::string());
    testing_support::Harness harness;
    harness.runScene(engine::Scene::create());
    // The frames may already be running, but the task has to wait until the next line installs the
    // node.
    EXPECT_TRUE(target.calls.empty());
    WyAsync::sharedAsync();
    harness.step();
    EXPECT_EQ(target.calls, std::vector<std::string>{"early|"});
}

} // namespace
