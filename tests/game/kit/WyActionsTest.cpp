/*
 * Plays the actions made by the factories on a real node and reads its position, scale and
 * rotation after a set number of frames. A frame lasts 1/60 s, so frame counts map straight onto
 * points of each curve. The finite actions report to a recorder owned by the fixture, and the
 * looping ones are sampled at chosen moments of their rounds.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "kit/WyActions.h"
#include "support/ActionFixture.h"

namespace {

class Recorder : public engine::Ref {
public:
    void done(engine::Ref* sender) {
        ++calls;
        last = sender;
    }
    int calls = 0;
    // A bare pointer, compared for identity and not dereferenced.
    engine::Ref* last = nullptr;
};

// One node at (100, 200) on a running root, stepped through the director's action manager.
class WyActionsTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        node->setPosition(100, 200);
    }
    Recorder recorder;
};

TEST_F(WyActionsTest, ShotRecoilsThenCallsBack) {
    engine::FiniteTimeAction* shot = createShotAction(node->getPosition(), 10, &recorder, &Recorder::done);
    EXPECT_FLOAT_EQ(shot->getDuration(), 0.2f);
    node->runAction(shot);
    frames(3); // 0.05 s: at the top
    EXPECT_NEAR(node->getPositionY(), 210, 0.01);
    frames(6); // 0.15 s: at the bottom
    EXPECT_NEAR(node->getPositionY(), 190, 0.01);
    EXPECT_EQ(recorder.calls, 0);
    // Makes 13 frames in all, one more than the 12 that 0.2 s takes, so rounding in the summed
    // steps cannot leave the action unfinished.
    frames(4);
    EXPECT_NEAR(node->getPositionY(), 200, 0.01);
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.last, node);
    frames(10);
    EXPECT_EQ(recorder.calls, 1);
}

TEST_F(WyActionsTest, ThrowSwingsBackThenCallsBack) {
    node->runAction(createThrowAction(-30, &recorder, &Recorder::done));
    frames(6);
    EXPECT_NEAR(node->getRotation(), -30, 0.01);
    frames(7);
    EXPECT_NEAR(node->getRotation(), 0, 0.01);
    EXPECT_EQ(recorder.calls, 1);
    // Without a callback the swing still plays.
    node->runAction(createThrowAction(15, nullptr, nullptr));
    frames(6);
    EXPECT_NEAR(node->getRotation(), 15, 0.01);
}

TEST_F(WyActionsTest, LoopsKeepRepeating) {
    struct Case {
        // A plain function pointer, so the lambdas below cannot capture; the node comes in as an
        // argument instead.
        engine::Action* (*make)(engine::Node*);
        int frames;
        float scale, y;
    } cases[] = {
        {[](engine::Node*) { return createBreathAnimationAction(1.0f); }, 18, 1.2f, 200},
        {[](engine::Node*) { return createBreathAnimationAction(1.0f); }, 18 + 72, 1.2f, 200}, // next round
        {[](engine::Node*) { return createHeartBeatAnimationAction(1.3f); }, 6, 1.3f, 200},
        {[](engine::Node*) { return createHeartBeatAnimationAction(1.3f); }, 18, 1.0f, 200},
        {[](engine::Node* n) { return createUpDownAnimation(n->getPosition(), 25); }, 18 + 36, 1.0f, 225},
    };
    for (const Case& c : cases) {
        // Each row starts from the same state. The position must be reset before make runs,
        // because the up-down row reads it as its base.
        node->stopAllActions();
        node->setScale(1.0f);
        node->setPosition(100, 200);
        node->runAction(c.make(node));
        frames(c.frames);
        EXPECT_NEAR(node->getScale(), c.scale, 0.01) << c.frames;
        EXPECT_NEAR(node->getPositionY(), c.y, 0.01) << c.frames;
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.frames;
    }
}

} // namespace
