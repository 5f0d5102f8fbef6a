/*
 * Checks the scroll view's offsets: the allowed range, dragging, the momentum after a release, the
 * return from past the end and the snap to items. Touches and frames go through GameHarness, and
 * the tests then read the content offset, whose vertical part grows as the finger moves up. A drag
 * adds each move to the offset; the last move becomes the scroll distance, which then shrinks
 * frame by frame. The exact numbers depend on the list made by makeList, and on the first momentum
 * frame running within the touch call that ends the drag.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/kit/KitTestSupport.h"
#include "kit/MyScrollView.h"

using engine::Point;
using engine::Size;
using kit_test::GameHarness;

namespace {
// Counts the two delegate callbacks separately, since a drag move and a whole fling are reported
// differently.
class MoveCounter : public MyScrollViewDelegate {
public:
    void scrollViewDidScroll(MyScrollView*) override { ++scrolls; }
    void scrollViewDidMove(MyScrollView*) override { ++moves; }
    int scrolls = 0, moves = 0;
};

// The shop's vertical list: pitch 332, 10 items, view 600 x 971.52 at (100, 100).
MyScrollView* makeList(GameHarness& h, bool freeScroll) {
    MyScrollView* view = MyScrollView::create(Size(600, 971.52f), nullptr);
    view->itemPitch = 332;
    view->itemCount = 10;
    view->direction = kMyScrollViewDirectionVertical;
    view->alignment = 1;
    // True lets the list rest anywhere; false is for the snapping test.
    view->freeScroll = freeScroll;
    // LeavingTheViewEndsTheDragWithMomentumFromTheLastMove relies on this being off.
    view->keepDragOutside = false;
    view->setPosition(Point(100, 100));
    h.stage()->addChild(view);
    h.step();
    return view;
}

float offsetY(MyScrollView* view) {
    return view->getContentOffset().y;
}
} // namespace

// The content is 10 x 332 = 3320 high, so the strict range ends at 3320 - 971.52 = 2348.48. The
// elastic range adds one content height on both sides: 2348.48 + 3320 = 5668.48 and 0 - 3320 =
// -3320. Alignment -1 mirrors the strict range to -2348.48 up to 0.
TEST(MyScrollViewRange, StrictAndElasticRangesFromPitchAndCount) {
    GameHarness h;
    MyScrollView* view = makeList(h, true);
    EXPECT_FLOAT_EQ(view->minContainerOffset().y, 0.f);
    EXPECT_NEAR(view->maxContainerOffset().y, 2348.48f, 1e-3);
    view->resetInset();
    EXPECT_NEAR(view->getUpperBounceOffset().y, 5668.48f, 1e-3);
    EXPECT_FLOAT_EQ(view->getLowerBounceOffset().y, -3320.f);
    EXPECT_FLOAT_EQ(view->getUpperBounceOffset().x, 0.f);

    view->alignment = -1;
    EXPECT_NEAR(view->minContainerOffset().y, 971.52f - 3320.f, 1e-3);
    EXPECT_FLOAT_EQ(view->maxContainerOffset().y, 0.f);
}

TEST(MyScrollViewDrag, MovesOfOnePointOrLessDoNothing) {
    GameHarness h;
    MyScrollView* view = makeList(h, true);
    MoveCounter counter;
    view->delegate = &counter;
    h.touchDown(Point(400, 500));
    h.touchMove(Point(400, 501));
    // Two points from the press but only one from the last move, so the limit applies to each
    // move. The diagonal step is about 1.41 long and still ignored, so the length across both axes
    // isn't what counts.
    h.touchMove(Point(401, 502));
    h.touchUp(Point(401, 502));
    h.step(5);
    EXPECT_FLOAT_EQ(offsetY(view), 0.f);
    EXPECT_EQ(counter.moves, 0);
    EXPECT_EQ(counter.scrolls, 0);
}

TEST(MyScrollViewMomentum, FlingInsideDecaysByFourFifthsPerFrame) {
    GameHarness h;
    MyScrollView* view = makeList(h, true);
    MoveCounter counter;
    view->delegate = &counter;
    h.touchDown(Point(400, 500));
    h.touchMove(Point(420, 540)); // the cross axis is ignored
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0.f);
    EXPECT_FLOAT_EQ(offsetY(view), 40.f);
    EXPECT_EQ(counter.moves, 1);
    h.touchUp(Point(420, 540));
    // The momentum's first frame runs in the frame that delivers the release.
    EXPECT_FLOAT_EQ(offsetY(view), 80.f);

    // The release frame moved the full 40, so the next step is 40 x 0.8 = 32.
    float expectedStep = 32.f;
    float y = offsetY(view);
    int frames = 1;
    while (expectedStep > 1.f) {
        h.step();
        ++frames;
        EXPECT_NEAR(offsetY(view) - y, expectedStep, 1e-3) << "frame " << frames;
        y = offsetY(view);
        expectedStep *= 0.8f;
    }
    // One release frame plus 16 steps from 32 down to about 1.13; the next would be about 0.90,
    // and a distance of 1 or less ends the momentum.
    EXPECT_EQ(frames, 17);
    h.step(20);
    EXPECT_NEAR(offsetY(view), y, 1e-3); // free scrolling: stays where it stopped
    EXPECT_EQ(counter.scrolls, 1);
}

TEST(MyScrollViewMomentum, FlingPastTheEndStopsAtOnceAndReturnsInFifteenHundredths) {
    GameHarness h;
    MyScrollView* view = makeList(h, true);
    // Only 8.48 below the end, so the drag to 2380 already passes it and the release frame adds
    // another 40.
    view->setContentOffset(Point(0, 2340), false);
    h.touchDown(Point(400, 500));
    h.touchMove(Point(400, 540));
    // The release frame runs one frame of momentum (2420); the distance collapses and the
    // animated return starts.
    h.touchUp(Point(400, 540));
    EXPECT_NEAR(offsetY(view), 2420.f, 1e-3);
    // Touches are off while the view returns, so a new drag can't disturb the animation; they are
    // back on once it has ended.
    EXPECT_FALSE(view->isTouchEnabled());
    h.stepSeconds(0.15);
    h.step(2);
    EXPECT_NEAR(offsetY(view), 2348.48f, 1e-2);
    EXPECT_TRUE(view->isTouchEnabled());
}

// The offset goes to the nearest multiple of 332, and exactly half way, 166, goes up. The shift is
// in whole points: 500 and 500.5 both move by 164, which gives 664 and 664.5.
TEST(MyScrollViewSnap, ReleaseSnapsToTheNearestItem) {
    struct Case {
        float from, to;
    };
    const Case cases[] = {{500, 664}, {450, 332}, {166, 332}, {165, 0}, {664, 664}, {500.5f, 664.5f}};
    for (const Case& c : cases) {
        GameHarness h;
        MyScrollView* view = makeList(h, false);
        view->setContentOffset(Point(0, c.from), false);
        view->relocateContainer(false);
        EXPECT_FLOAT_EQ(offsetY(view), c.to) << "from " << c.from;
    }
}

TEST(MyScrollViewDrag, LeavingTheViewEndsTheDragWithMomentumFromTheLastMove) {
    GameHarness h;
    MyScrollView* view = makeList(h, true);
    h.touchDown(Point(400, 1000));
    h.touchMove(Point(400, 1040));
    // Past the view's top (100 + 971.52): this move still counts, then the drag is over.
    h.touchMove(Point(400, 1100));
    EXPECT_FALSE(view->isDragging());
    // 40 + 60 from the drag, then the momentum's first frame (60, decaying to 48).
    EXPECT_NEAR(offsetY(view), 160.f, 1e-3);
    EXPECT_NEAR(view->getScrollDistance().y, 48.f, 1e-3);
    h.step();
    EXPECT_NEAR(offsetY(view), 208.f, 1e-3);
    // The finger is still down, but its moves no longer count. The remaining steps start at 38.4
    // and add up to less than 38.4 / 0.2 = 192, so the offset stays below 208 + 192 = 400; another
    // 100 from this move would break that bound.
    h.touchMove(Point(400, 1200));
    h.touchUp(Point(400, 1200));
    h.step(40);
    EXPECT_GT(offsetY(view), 208.f);
    EXPECT_LT(offsetY(view), 400.f);
}

TEST(MyScrollViewChildren, ChildrenGoIntoTheContainer) {
    GameHarness h;
    MyScrollView* view = makeList(h, true);
    engine::Node* item = engine::Node::create();
    item->setPosition(Point(0, 332));
    view->addChild(item, 3, 77);
    EXPECT_EQ(item->getParent(), view->getContainer());
    EXPECT_EQ(item->getTag(), 77);
    EXPECT_EQ(item->getAnchorPoint(), Point(0, 0));
    view->setContentOffset(Point(0, 50), false);
    // Empties the container but keeps the container itself, still attached and at its offset, so
    // items can be added again without setting up the view anew.
    view->removeAllChildren();
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(view->getContainer()->getParent(), view);
    EXPECT_FLOAT_EQ(offsetY(view), 50.f);
    EXPECT_EQ(view->getRect(), engine::Rect(100, 100, 600, 971.52f));
}
