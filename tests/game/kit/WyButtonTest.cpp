/*
 * Checks touchable buttons from the finger down to the callback: which touches they take, when a
 * release counts as a click, what sound and vibration go with it and how the image changes while
 * pressed. GameHarness delivers the touches and records the effects and host commands,
 * ClickCounter receives the callback, and a Probe at priority 10 shows whether a touch got past a
 * button at priority 0. Nodes are put on the stage and given one frame before they are touched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/media/SpriteFrameCache.h"
#include "game/kit/KitTestSupport.h"
#include "kit/WyButton.h"
#include "kit/WySound.h"

using engine::Point;
using engine::Size;
using kit_test::ClickCounter;
using kit_test::GameHarness;
using kit_test::Probe;

namespace {
// A 200 x 100 button centred at (400, 400): it covers (300,350)-(500,450).
WyButton* placeButton(GameHarness& h, ClickCounter& counter, engine::Node* parent = nullptr) {
    WyButton* button = WyButton::buttonWithSize(Size(200, 100), 0, &counter, counter.selector(), 0.9f);
    button->setPosition(Point(400, 400));
    (parent ? parent : h.stage())->addChild(button);
    h.step();
    return button;
}

// A press at the button's centre, the moves after it, the point of release and the number of
// callbacks expected.
struct Gesture {
    const char* name;
    std::vector<Point> moves;
    Point end;
    int clicks;
};
} // namespace

// A single move of more than 15 points along either axis cancels the callback for the rest of the
// touch, even if the finger comes back. The step from (415,400) to (430,415) is about 21 long but
// 15 on each axis, so it passes, as does being 30 from the press. The release must also lie on the
// button. Sound and vibration follow every release here, clicked or not.
TEST(WyButtonRelease, SlidesAndEndsDecideTheCallbackButEveryReleaseClicksAndVibrates) {
    const Gesture gestures[] = {
        {"tap", {}, Point(400, 400), 1},
        {"slow drag of 15-point steps back onto the button",
         {Point(415, 400), Point(430, 415), Point(415, 400)},
         Point(400, 400),
         1},
        {"one jump of 16 points, then back", {Point(416, 400), Point(400, 400)}, Point(400, 400), 0},
        {"one vertical jump of 20 points", {Point(400, 420)}, Point(400, 420), 0},
        {"ends outside", {Point(410, 400), Point(420, 400)}, Point(700, 400), 0},
    };
    for (const Gesture& g : gestures) {
        GameHarness h;
        ClickCounter counter;
        WyButton* button = placeButton(h, counter);
        h.touchDown(Point(400, 400));
        for (const Point& p : g.moves)
            h.touchMove(p);
        h.touchUp(g.end);
        EXPECT_EQ(counter.clicks, g.clicks) << g.name;
        if (g.clicks) {
            EXPECT_EQ(counter.lastSender, button) << g.name;
        }
        EXPECT_EQ(h.effectCount("sound/buttonClick.wav"), 1u) << g.name;
        EXPECT_EQ(h.commandCount("vibrateShot"), 1u) << g.name;
    }
}

// Muting the button and setting the effect volume to 0 each silence the click on their own; the
// callback still runs.
TEST(WyButtonRelease, MutedButtonAndZeroEffectVolumePlayNoClick) {
    GameHarness h;
    ClickCounter counter;
    WyButton* button = placeButton(h, counter);
    button->setIsMute(true);
    h.tap(Point(400, 400));
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(h.audio()->count("playEffect"), 0u);

    button->setIsMute(false);
    WySound::getInstance()->setEffectVolume(0.f);
    h.tap(Point(400, 400));
    EXPECT_EQ(counter.clicks, 2);
    EXPECT_EQ(h.audio()->count("playEffect"), 0u);
}

TEST(WyButtonTouches, ButtonInHiddenParentTakesNoTouch) {
    GameHarness h;
    ClickCounter counter;
    engine::Node* parent = engine::Node::create();
    h.stage()->addChild(parent);
    Probe* behind = Probe::create(10, false);
    h.stage()->addChild(behind);
    placeButton(h, counter, parent);
    // The button's own visible flag stays set; the hidden parent alone has to keep it from taking
    // the touch, which then reaches the probe.
    parent->setVisible(false);
    h.tap(Point(400, 400));
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_EQ(behind->began, 1);
    EXPECT_EQ(h.effectCount("sound/buttonClick.wav"), 0u);
}

// The lower priority value is asked first. The button at 0 takes the touch away from the probe at
// 10, while the plain touchable runs its callback and lets the touch go on.
TEST(WyButtonTouches, ButtonSwallowsButPlainTouchableDoesNot) {
    GameHarness h;
    ClickCounter counter;
    Probe* behind = Probe::create(10, false);
    h.stage()->addChild(behind);
    placeButton(h, counter);
    h.tap(Point(400, 400));
    EXPECT_EQ(behind->began, 0);

    auto* touchable =
        WyTouchableSpriteSimple::touchableLayerWithSize(Size(100, 100), 0, &counter, counter.selector());
    touchable->setPosition(Point(800, 800));
    h.stage()->addChild(touchable);
    h.step();
    h.tap(Point(800, 800));
    EXPECT_EQ(counter.clicks, 2);
    EXPECT_EQ(behind->began, 1);
}

TEST(WyButtonTouches, ConditionalRectangleLimitsHits) {
    GameHarness h;
    ClickCounter counter;
    WyButton* button = placeButton(h, counter);
    // A touch must lie in both areas: the button covers y 350 to 450 and the rectangle 400 to 500,
    // which leaves 400 to 450.
    button->setConditionalTouchRect(engine::Rect(300, 400, 200, 100));
    h.tap(Point(400, 380)); // on the button, below the rectangle
    EXPECT_EQ(counter.clicks, 0);
    h.tap(Point(400, 420));
    EXPECT_EQ(counter.clicks, 1);
}

TEST(WyButtonLook, PressSquashesTheImageVerticallyOnly) {
    GameHarness h;
    ClickCounter counter;
    engine::Sprite* image = kit_test::solidSprite(100, 40);
    // The size of 1 x 1 is only a start: setInternalImg gives the button the image's size.
    WyButton* button = WyButton::buttonWithSize(Size(1, 1), 0, &counter, counter.selector(), 0.9f);
    button->setInternalImg(image);
    button->setPosition(Point(400, 400));
    h.stage()->addChild(button);
    h.step();
    EXPECT_EQ(button->getContentSize(), Size(100, 40));
    h.touchDown(Point(400, 400));
    EXPECT_FLOAT_EQ(image->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(image->getScaleX(), 1.f);
    // Squashed toward its bottom edge: the lower-left corner stays put.
    EXPECT_EQ(image->getAnchorPoint(), Point(0, 0));
    h.touchUp(Point(400, 400));
    EXPECT_FLOAT_EQ(image->getScaleY(), 1.f);
    EXPECT_EQ(counter.clicks, 1);
}

TEST(WyButtonLook, StatusButtonSwitchesImagesAndNeverSquashes) {
    GameHarness h;
    // The button looks its images up by frame name, so the sheet has to be in the cache before it
    // is created.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        kit_test::fixturePath("kit_sheet.plist"));
    ClickCounter counter;
    WyButton* button = WyButton::buttonWithStatus("kit_dot.png", "kit_blue.png", "kit_blue.png", nullptr, 0,
                                                  &counter, counter.selector());
    ASSERT_NE(button, nullptr);
    button->setPosition(Point(400, 400));
    h.stage()->addChild(button);
    h.step();
    ASSERT_NE(button->getNormalImage(), nullptr);
    // The two state images are held apart from the single image that a press squashes, so this one
    // stays null and both keep scale 1 below.
    EXPECT_EQ(button->getImage(), nullptr);
    EXPECT_TRUE(button->getNormalImage()->isVisible());
    EXPECT_FALSE(button->getSelectedImage()->isVisible());
    EXPECT_EQ(button->getNormalImage()->getChildrenCount(), 1u);
    // The null among the image names leaves the selected image without a child, while the normal
    // one carries its own.
    EXPECT_EQ(button->getSelectedImage()->getChildrenCount(), 0u);

    button->setStatus(true);
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    h.touchDown(Point(400, 400));
    EXPECT_FLOAT_EQ(button->getNormalImage()->getScaleY(), 1.f);
    EXPECT_FLOAT_EQ(button->getSelectedImage()->getScaleY(), 1.f);
    h.touchUp(Point(400, 400));
    EXPECT_EQ(counter.clicks, 1);
    button->setStatus(false);
    EXPECT_TRUE(button->getNormalImage()->isVisible());

    // Without both state images setStatus does nothing.
    WyButton* plain = WyButton::buttonWithSize(Size(10, 10), 0, nullptr, nullptr, 0.9f);
    plain->setStatus(true);
    EXPECT_EQ(plain->getNormalImage(), nullptr);
}

TEST(WyTouchableAlpha, HitsFollowOpaquePixelsAboveTheThreshold) {
    GameHarness h;
    ClickCounter counter;
    // Columns: 0-9 transparent, 10-19 alpha 64, 20-29 alpha 65, 30-39 opaque.
    engine::Sprite* image = kit_test::solidSprite(40, 20, [](int x, int) {
        // 64 and 65 sit on both sides of the limit: a pixel counts only when its alpha is above
        // 64.
        return std::uint8_t(x < 10 ? 0 : x < 20 ? 64 : x < 30 ? 65 : 255);
    });
    auto* touchable =
        WyTouchableSpriteSimple::touchableLayerWithSize(Size(1, 1), 0, &counter, counter.selector());
    touchable->setInternalImg(image);
    // With the anchor at the lower left and the position at x 100, a tap at x hits image column x
    // - 100: 115 is column 15 with alpha 64, 125 is column 25 with alpha 65.
    touchable->setAnchorPoint(Point(0, 0));
    touchable->setPosition(Point(100, 100));
    h.stage()->addChild(touchable);
    h.step();
    // Needs the image to be set already, since the mask follows its pixels: 20 rows for a height
    // of 20. Switching it on must not move the node.
    touchable->setIsAlphaTouch(true);
    EXPECT_EQ(touchable->getAlphaMaskRows(), 20);
    EXPECT_EQ(touchable->getPosition(), Point(100, 100));

    struct Case {
        float x;
        int clicks;
    };
    const Case cases[] = {{105, 0}, {115, 0}, {125, 1}, {135, 1}};
    int expected = 0;
    for (const Case& c : cases) {
        // The counter runs on across the cases, so a miss is seen as an unchanged total.
        expected += c.clicks;
        h.tap(Point(c.x, 110));
        EXPECT_EQ(counter.clicks, expected) << "x " << c.x;
    }
}
