/*
 * Runs actions that contain other actions (sequences, spawns, repeats, speed changes and easings)
 * on a node and checks on which frame things happen and where the node ends up. Tests step time
 * with frames or framesUntilIdle, and 60 frames make one second, so durations can be turned into
 * exact frame numbers. Marker actions write their name and frame into a shared log, which shows
 * both the order and the timing of instant actions.
 */
#include <string>
#include <vector>

#include "support/ActionFixture.h"

using namespace engine;

// Adds a log of marker calls to the action fixture; an entry such as "half@30" means the marker
// half ran on frame 30.
class CompositeActions : public ActionFixture {
protected:
    // An instant action that records the frame it ran on under a name.
    CallFunc* mark(const char* name) {
        // The callback keeps the pointer and not a copy of the text, so name has to outlive the
        // action; the tests pass string literals.
        return CallFunc::create(
            [this, name] { log.push_back(std::string(name) + "@" + std::to_string(frame)); });
    }
    // Filled in the order the markers run, so comparing the whole vector checks order, frame and
    // number of calls at once.
    std::vector<std::string> log;
};

// The delay takes 30 frames and each move 15, which puts the markers on frames 1, 30, 45 and 60:
// an instant action runs on the frame its predecessor ends, not one later.
TEST_F(CompositeActions, SequenceSplitsTimeByDurationAndRunsInstantsOnTheirFrame) {
    node->setPosition(0.f, 0.f);
    node->runAction(Sequence::create({mark("start"), DelayTime::create(0.5f), mark("half"),
                                      MoveBy::create(0.25f, Point(60.f, 0.f)), mark("moved"),
                                      MoveTo::create(0.25f, Point(0.f, 0.f)), mark("end")}));
    frames(45);
    // The move started where the delay ended and is done at 0.75 s.
    EXPECT_EQ(node->getPositionX(), 60.f);
    // 45 of the 60 frames have passed, so 15 are left; a frame lost at a joint between children
    // would make it 16.
    EXPECT_EQ(framesUntilIdle(node), 15);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(log, (std::vector<std::string>{"start@1", "half@30", "moved@45", "end@60"}));
}

// Four instant actions add up to a duration of 0, and a single step has to carry out all of them
// and leave the node idle.
TEST_F(CompositeActions, ZeroDurationSequenceRunsEverythingOnItsFirstStep) {
    node->setVisible(false);
    auto* seq = Sequence::create({mark("a"), Show::create(), Place::create(Point(7.f, 8.f)), mark("b")});
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getDuration(), 0.f);
    node->runAction(seq);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1"}));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Point(7.f, 8.f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Two of the five entries are null, which leaves a count of 3. The delay of 0.1 s is 6 frames, so
// both sequences reach their last marker on frame 6, and the one started first logs first.
TEST_F(CompositeActions, SequenceSkipsNullEntriesAndTwoActionFormMatches) {
    auto* seq = Sequence::create({nullptr, mark("a"), nullptr, DelayTime::create(0.1f), mark("b")});
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getActionCount(), 3u);
    node->runAction(seq);
    node->runAction(Sequence::createWithTwoActions(DelayTime::create(0.1f), mark("two")));
    framesUntilIdle(node);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@6", "two@6"}));
}

// The x offsets 5, -10, 5, -5, 10, -5 and the y offsets 5, -10, 5, 5, -10, 5 both sum to 0. The
// final position is compared exactly, so rounding errors from the six moves must not pile up.
TEST_F(CompositeActions, ShakeOffsetsThatAddUpToZeroEndWhereTheyStarted) {
    node->setPosition(621.f, 1104.f);
    node->setRotation(0.f);
    const float d = 0.05f;
    node->runAction(Sequence::create({MoveBy::create(d, Point(5, 5)), MoveBy::create(d, Point(-10, -10)),
                                      MoveBy::create(d, Point(5, 5)), MoveBy::create(d, Point(-5, 5)),
                                      MoveBy::create(d, Point(10, -10)), MoveBy::create(d, Point(-5, 5))}));
    std::vector<FiniteTimeAction*> turns;
    for (float a : {5.f, 0.f, -5.f, 0.f, 5.f, 0.f, -5.f, 0.f})
        turns.push_back(RotateTo::create(0.03f, a));
    // Built from a vector through initWithActions; autorelease then gives up the reference that
    // came with new.
    auto* rotate = new Sequence();
    rotate->initWithActions(turns);
    rotate->autorelease();
    EXPECT_NEAR(rotate->getDuration(), 0.24f, 1e-6f);
    node->runAction(rotate);
    EXPECT_EQ(framesUntilIdle(node), 18); // 0.3 s
    EXPECT_EQ(node->getPosition(), Point(621.f, 1104.f));
    EXPECT_EQ(node->getRotation(), 0.f);
}

// The spawn lasts as long as its longest child, 0.5 s. After 15 frames the move is complete while
// the fade is halfway at 127.5, which may round either way, hence the tolerance of 1.
TEST_F(CompositeActions, SpawnEndsEachChildAtItsOwnDuration) {
    node->setPosition(0.f, 0.f);
    node->setOpacity(255);
    auto* spawn =
        Spawn::create({mark("now"), MoveBy::create(0.25f, Point(0.f, 30.f)), FadeOut::create(0.5f)});
    EXPECT_EQ(spawn->getDuration(), 0.5f);
    node->runAction(spawn);
    frames(15);
    EXPECT_EQ(node->getPositionY(), 30.f);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    EXPECT_EQ(framesUntilIdle(node), 15);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"now@1"}));
}

// One round is 15 frames and 10 units. Frame 23 is therefore 8 frames into the second round, at 10
// + 10 * 8 / 15 = 15.33, and 60 - 23 = 37 frames remain.
TEST_F(CompositeActions, RepeatRunsRoundsBackToBack) {
    node->setPosition(0.f, 0.f);
    node->runAction(Repeat::create(MoveBy::create(0.25f, Point(10.f, 0.f)), 4));
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-4f);
    frames(8);
    EXPECT_NEAR(node->getPositionX(), 10.f + 10.f * 8.f / 15.f, 1e-3f);
    EXPECT_EQ(framesUntilIdle(node), 37);
    EXPECT_EQ(node->getPositionX(), 40.f);

    // Each round of a repeated sequence begins on the frame the previous one ended.
    node->runAction(Repeat::create(Sequence::create({mark("r"), DelayTime::create(0.5f)}), 3));
    // The frame count goes on from 60: the first round starts with the next step, 61, and the
    // others where the round before them ends, at 60 + 30 = 90 and 120.
    EXPECT_EQ(framesUntilIdle(node), 90);
    EXPECT_EQ(log, (std::vector<std::string>{"r@61", "r@90", "r@120"}));
}

// Rounds without duration all run within one step, so three calls share frame 1, while a count of
// 0 finishes without running its action. The factories answer null when given no inner action.
TEST_F(CompositeActions, RepeatOfInstantActionsAndOfNothing) {
    node->runAction(Repeat::create(mark("i"), 3));
    node->runAction(Repeat::create(mark("never"), 0));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"i@1", "i@1", "i@1"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 2.f), nullptr);
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
}

// Ten seconds of a 15-frame round give 600 / 15 = 40 ticks on multiples of 15. If a round dropped
// the time left over from the one before, later ticks would slip behind those frames.
TEST_F(CompositeActions, RepeatForeverKeepsItsBeatWithoutDrift) {
    auto* action = RepeatForever::create(Sequence::create({DelayTime::create(0.25f), mark("tick")}));
    node->runAction(action);
    frames(600);
    ASSERT_EQ(log.size(), 40u);
    for (std::size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i], "tick@" + std::to_string(15 * (i + 1)));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(action->isDone());

    // The spinning bullet: a full turn every 0.2 s.
    node->setRotation(0.f);
    node->runAction(RepeatForever::create(RotateBy::create(0.2f, 360.f)));
    frames(60);
    // One second holds five turns, and the angle is summed up rather than wrapped: 5 * 360 = 1800.
    EXPECT_NEAR(node->getRotation(), 1800.f, 0.05f);
}

// At speed 1 the move covers one unit a frame. Ten frames at speed 2 reach 20, twenty at 0.5 add
// 10, and the 30 units left take 30 frames at speed 1. A negative speed is stored as 0.
TEST_F(CompositeActions, SpeedScalesTheSteps) {
    node->setPosition(0.f, 0.f);
    auto* fast = Speed::create(MoveBy::create(1.f, Point(60.f, 0.f)), 2.f);
    node->runAction(fast);
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 20.f, 1e-3f);
    fast->setSpeed(0.5f);
    frames(20);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
    fast->setSpeed(-3.f);
    EXPECT_EQ(fast->getSpeed(), 0.f);
    fast->setSpeed(1.f);
    EXPECT_EQ(framesUntilIdle(node), 30);
    EXPECT_EQ(node->getPositionX(), 60.f);
}

// The samples are the bounce curve at a quarter, a half and three quarters, times the distance of
// 1000: 0.47265625 becomes 472.65625.
TEST_F(CompositeActions, BounceOutMoveFollowsTheCurveAndLandsExactly) {
    node->setPosition(0.f, 0.f);
    node->runAction(EaseBounceOut::create(MoveTo::create(1.f, Point(0.f, 1000.f))));
    const float expected[] = {472.65625f, 765.625f, 972.65625f};
    for (float e : expected) {
        frames(15);
        EXPECT_NEAR(node->getPositionY(), e, 0.05f) << "frame " << frame;
    }
    frames(15);
    EXPECT_EQ(node->getPositionY(), 1000.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActions, EasingsKeepDurationAndEndValue) {
    using Make = ActionInterval* (*)(ActionInterval*);
    // Lambdas without captures convert to plain function pointers, so factories with different
    // parameters fit one table.
    const Make makers[] = {
        [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2.f); },
        [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2.f); },
        [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 3.f); },
        [](ActionInterval* a) -> ActionInterval* { return EaseSineIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseSineOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseSineInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseExponentialIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseExponentialOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseElasticOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBounceIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBounceInOut::create(a); },
    };
    int i = 0;
    for (Make make : makers) {
        // A new inner action for each easing, and the scale is set back to 1 before it runs;
        // otherwise later rounds would start at the end value 3 and prove nothing.
        ActionInterval* eased = make(ScaleTo::create(0.5f, 3.f));
        ASSERT_NE(eased, nullptr) << i;
        EXPECT_EQ(eased->getDuration(), 0.5f) << i;
        node->setScale(1.f);
        node->runAction(eased);
        EXPECT_EQ(framesUntilIdle(node), 30) << i;
        EXPECT_EQ(node->getScaleX(), 3.f) << i;
        // Names the table row in failure messages, as the function pointers have no printable
        // name.
        ++i;
    }
}
