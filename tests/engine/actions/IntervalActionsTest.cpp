/*
 * Checks actions that change a node over time: values halfway, exact values at the end, and what
 * happens when the node is altered, stopped or removed in between. Most properties go through one
 * table whose rows set the start, make the action and read the node back as floats, so a single
 * loop can compare them. Time is counted in frames, 60 to the second.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/ActionFixture.h"

using namespace engine;

namespace {

// One property read back as up to three numbers.
using Reader = std::function<std::vector<float>(Node*)>;

std::vector<float> position(Node* n) {
    return {n->getPositionX(), n->getPositionY()};
}
std::vector<float> scale(Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
std::vector<float> rotation(Node* n) {
    return {n->getRotation()};
}
// Whole-number properties are widened to float so that they share the comparison with positions
// and angles.
std::vector<float> opacity(Node* n) {
    return {float(n->getOpacity())};
}
std::vector<float> color(Node* n) {
    return {float(n->getColor().r), float(n->getColor().g), float(n->getColor().b)};
}

// One row of the end-value table. prepare has to set the property the action starts from, as all
// rows run on the same node one after another.
struct EndCase {
    std::string name;
    std::function<void(Node*)> prepare;
    std::function<Action*()> make;
    Reader read;
    std::vector<float> middle; // after half the frames
    std::vector<float> end;    // exact
    // Opacity and colour are whole numbers, so their middles may round either way.
    float tolerance = 1e-3f;
};

} // namespace

class IntervalActions : public ActionFixture {};

// All rows last 0.5 s, so 15 frames are half and 30 the whole. RotateBy goes from 30 through 210
// to 390 without wrapping, and ScaleBy multiplies: 2 * 1.5 = 3, with 2.5 halfway. TintBy at half
// time would have red at 250 + 50 = 300, which stops at 255.
TEST_F(IntervalActions, ReachExactEndValuesOnTheLastFrame) {
    const std::vector<EndCase> cases = {
        {"MoveTo",
         [](Node* n) { n->setPosition(0.1f, 0.7f); },
         [] { return MoveTo::create(0.5f, Point(0.3f, 2.9f)); },
         position,
         {0.2f, 1.8f},
         {0.3f, 2.9f}},
        {"MoveBy",
         [](Node* n) { n->setPosition(10.f, 20.f); },
         [] { return MoveBy::create(0.5f, Point(-30.f, 40.f)); },
         position,
         {-5.f, 40.f},
         {-20.f, 60.f}},
        {"ScaleTo",
         [](Node* n) { n->setScale(1.f); },
         [] { return ScaleTo::create(0.5f, 0.1f); },
         scale,
         {0.55f, 0.55f},
         {0.1f, 0.1f}},
        {"ScaleTo xy",
         [](Node* n) { n->setScale(1.f); },
         [] { return ScaleTo::create(0.5f, 2.f, 0.f); },
         scale,
         {1.5f, 0.5f},
         {2.f, 0.f}},
        {"ScaleBy",
         [](Node* n) { n->setScale(2.f); },
         [] { return ScaleBy::create(0.5f, 1.5f); },
         scale,
         {2.5f, 2.5f},
         {3.f, 3.f}},
        {"RotateBy",
         [](Node* n) { n->setRotation(30.f); },
         [] { return RotateBy::create(0.5f, 360.f); },
         rotation,
         {210.f},
         {390.f}},
        {"RotateTo",
         [](Node* n) { n->setRotation(0.f); },
         [] { return RotateTo::create(0.5f, -5.f); },
         rotation,
         {-2.5f},
         {-5.f}},
        {"FadeTo",
         [](Node* n) { n->setOpacity(0); },
         [] { return FadeTo::create(0.5f, 150); },
         opacity,
         {75.f},
         {150.f},
         1.f},
        {"FadeOut",
         [](Node* n) { n->setOpacity(200); },
         [] { return FadeOut::create(0.5f); },
         opacity,
         {100.f},
         {0.f},
         1.f},
        {"FadeIn from current",
         [](Node* n) { n->setOpacity(55); },
         [] { return FadeIn::create(0.5f); },
         opacity,
         {155.f},
         {255.f},
         1.f},
        {"TintTo",
         [](Node* n) { n->setColor(Color3B(0, 100, 255)); },
         [] { return TintTo::create(0.5f, 200, 100, 55); },
         color,
         {100.f, 100.f, 155.f},
         {200.f, 100.f, 55.f},
         1.f},
        // Channels stop at the ends instead of wrapping round.
        {"TintBy clamps",
         [](Node* n) { n->setColor(Color3B(250, 10, 100)); },
         [] { return TintBy::create(0.5f, 100, -100, 20); },
         color,
         {255.f, 0.f, 110.f},
         {255.f, 0.f, 120.f},
         1.f},
    };
    for (const auto& c : cases) {
        c.prepare(node);
        node->runAction(c.make());
        frames(15);
        std::vector<float> mid = c.read(node);
        for (std::size_t i = 0; i < mid.size(); ++i)
            EXPECT_NEAR(mid[i], c.middle[i], c.tolerance) << c.name;
        frames(15);
        // Compared without tolerance: a sum of start and scaled difference can miss a value such
        // as 0.3 by a rounding error, and that is not accepted on the last frame.
        EXPECT_EQ(c.read(node), c.end) << c.name;
        // The action must be gone on the very frame it reaches its end, not one frame later.
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name << " still running after its duration";
    }
}

// 600 units in 60 frames are 10 a frame, so frame f must show 10 * f.
TEST_F(IntervalActions, MiddleValuesFollowTheFrameTime) {
    node->setPosition(0.f, 0.f);
    node->runAction(MoveTo::create(1.f, Point(600.f, 0.f)));
    for (int f = 1; f <= 59; ++f) {
        frames(1);
        // ASSERT ends the test at the first wrong frame, where a drift would otherwise be reported
        // again for the frames after it.
        ASSERT_NEAR(node->getPositionX(), 10.f * f, 1e-3f) << "frame " << f;
    }
    frames(1);
    EXPECT_EQ(node->getPositionX(), 600.f);
}

// The turn takes the smaller of the two directions: from 350 to 10 it is +20, passing 360 halfway,
// and from 0 to 270 it is -90, passing -45. Exactly half a turn, 0 to 180, goes the positive way.
// Whole turns in the start stay during the motion, so 720 to 90 passes 765.
TEST_F(IntervalActions, RotateToTurnsTheShortWayAndEndsOnTheAskedAngle) {
    struct Case {
        float start, end, middle;
    } cases[] = {
        {350.f, 10.f, 360.f}, {10.f, 350.f, 0.f},   {0.f, 270.f, -45.f},
        {0.f, 180.f, 90.f},   {720.f, 90.f, 765.f}, {-170.f, 170.f, -180.f},
    };
    for (const auto& c : cases) {
        node->setRotation(c.start);
        node->runAction(RotateTo::create(1.f, c.end));
        frames(30);
        EXPECT_NEAR(node->getRotation(), c.middle, 1e-3f) << c.start << " -> " << c.end;
        frames(30);
        // The last frame sets the angle as it was asked for: 350 to 10 ends on 10 and not on the
        // equal direction 370.
        EXPECT_EQ(node->getRotation(), c.end) << c.start << " -> " << c.end;
    }
}

// Two moves run together on the same node, and a jump comes from outside. A move that wrote its
// remembered start plus progress would undo both the other move and the jump.
TEST_F(IntervalActions, MoveByAddsToMovesMadeMeanwhile) {
    node->setPosition(0.f, 0.f);
    node->runAction(
        Spawn::create({MoveBy::create(0.5f, Point(100.f, 0.f)), MoveBy::create(0.5f, Point(0.f, 50.f))}));
    frames(10);
    // The jump after 10 of the 30 frames has to survive the remaining 20, giving 100 + 1000 =
    // 1100.
    node->setPositionX(node->getPositionX() + 1000.f);
    frames(20);
    EXPECT_NEAR(node->getPositionX(), 1100.f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 50.f, 1e-3f);
}

TEST_F(IntervalActions, BlinkTogglesAndRestoresTheOriginalVisibility) {
    // Two blinks over 1 s: hidden for the first half of each half-second slice (sampled
    // every 5 frames, away from the slice edges).
    node->setVisible(true);
    node->runAction(Blink::create(1.f, 2));
    std::string seen;
    for (int f = 0; f < 60; ++f) {
        frames(1);
        // Samples fall on frames 3, 8, 13 and so on. A slice is 30 frames with the change after
        // 15, so three samples land in either half.
        if (f % 5 == 2) seen += node->isVisible() ? 'v' : '-';
    }
    EXPECT_EQ(seen, "---vvv---vvv");
    EXPECT_TRUE(node->isVisible());

    // A hidden node shows during its blinks and is hidden again when stopped early.
    node->setVisible(false);
    node->runAction(Blink::create(1.f, 2));
    frames(5);
    // The first half of a slice shows the opposite of the visibility at the start, so this node is
    // visible after 5 frames.
    EXPECT_TRUE(node->isVisible());
    // Stopping comes in the middle of a blink; the original state has to be put back by the stop,
    // since the action never reaches its end.
    node->stopAllActions();
    EXPECT_FALSE(node->isVisible());
}

// Removes the node 10 frames into a 60-frame move, with an endless rotation running beside it. The
// 100 frames afterwards go past the point where the move would have ended.
TEST_F(IntervalActions, TargetRemovedMidWayIsLeftAloneAndCanGo) {
    node->runAction(MoveTo::create(1.f, Point(100.f, 100.f)));
    node->runAction(RepeatForever::create(RotateBy::create(0.2f, 360.f)));
    frames(10);
    node->removeFromParent();
    frames(100);
    // No value is compared; getting here without a crash is the result.
    SUCCEED();
}
