/*
 * Tests a progress bar through the numbers it shows: value, fill width, head position and label
 * text. A helper builds a bar 200 points wide, so the expected widths are simply value / maximum *
 * 200. The last test runs the timed animation frame by frame and checks each value on the way to
 * its target.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/LabelTTF.h"
#include "game/kit/KitTestSupport.h"
#include "kit/WyProgressBar.h"

using engine::Point;
using kit_test::GameHarness;
using kit_test::solidSprite;

namespace {
// A 200-point bar: background and fill 200 x 20, head 10 x 10.
WyProgressBar* makeBar(GameHarness& h, WyProgressBarStyle style, double maximum) {
    WyProgressBar* bar = WyProgressBar::progressBarWithBgAndSize(solidSprite(200, 20), solidSprite(200, 20),
                                                                 solidSprite(10, 10), style, "FZYHJW.ttf",
                                                                 24.f, maximum, true);
    bar->setPosition(Point(600, 600));
    // The stage keeps the bar alive once the pool has been drained.
    h.stage()->addChild(bar);
    return bar;
}
} // namespace

TEST(WyProgressBarValues, ValueCapsFillAndHeadFollow) {
    GameHarness h;
    WyProgressBar* bar = makeBar(h, kWyProgressBarStyleNone, 50);
    bar->setProgress(25);
    // 25 of 50 is half of the 200 points, and the head stands at the end of the fill.
    EXPECT_FLOAT_EQ(bar->getFillWidth(), 100.f);
    EXPECT_FLOAT_EQ(bar->getHead()->getPositionX(), 100.f);
    EXPECT_FLOAT_EQ(bar->getHead()->getPositionY(), 20 * 0.54f);
    // Half the visible width, 100 / 2. The content size below stays at the full 200 x 20, so the
    // visible width has to be read from getFillWidth.
    EXPECT_FLOAT_EQ(bar->getFill()->getPositionX(), 50.f);
    EXPECT_EQ(bar->getFill()->getContentSize(), engine::Size(200, 20));

    bar->setProgress(80);
    EXPECT_DOUBLE_EQ(bar->getProgress(), 50);
    EXPECT_FLOAT_EQ(bar->getFillWidth(), 200.f);

    // A maximum below the value pulls the value down with it. A larger one leaves the value alone
    // and rescales the fill: 20 / 80 * 200 = 50.
    bar->setProgressMax(40);
    EXPECT_DOUBLE_EQ(bar->getProgress(), 40);
    bar->setProgress(20);
    bar->setProgressMax(80);
    EXPECT_DOUBLE_EQ(bar->getProgress(), 20);
    EXPECT_FLOAT_EQ(bar->getFillWidth(), 50.f);

    // Style 4 never makes a label, not even for a colour change.
    bar->setProgressLabelColor(engine::Color3B(255, 0, 0));
    EXPECT_EQ(bar->getLabel(), nullptr);
}

// The value is capped to 0, which makes the ratio 0 / 0. It has to count as zero, or NaN would
// spread to the head position and the label.
TEST(WyProgressBarValues, ZeroMaximumShowsAnEmptyBar) {
    GameHarness h;
    WyProgressBar* bar = makeBar(h, kWyProgressBarStylePercent, 0);
    bar->setProgress(5);
    EXPECT_FLOAT_EQ(bar->getFillWidth(), 0.f);
    EXPECT_FALSE(std::isnan(bar->getHead()->getPositionX()));
    EXPECT_EQ(bar->getLabelText(), "0.000000%");
}

// The clock style prints a whole number, the others six decimals. The percentage is 25 / 50 * 100.
TEST(WyProgressBarValues, LabelTextPerStyle) {
    struct Case {
        WyProgressBarStyle style;
        const char* text;
    };
    const Case cases[] = {
        {kWyProgressBarStyleValueAndMax, "25.000000/50.000000"},
        {kWyProgressBarStylePercent, "50.000000%"},
        {kWyProgressBarStyleClock, "25"},
        {kWyProgressBarStyleValue, "25.000000"},
    };
    for (const Case& c : cases) {
        GameHarness h;
        WyProgressBar* bar = makeBar(h, c.style, 50);
        bar->setProgress(25);
        EXPECT_EQ(bar->getLabelText(), c.text);
    }
}

TEST(WyProgressBarAnimation, ProgressToPassesWholeValuesAndEndsExactly) {
    GameHarness h;
    WyProgressBar* bar = makeBar(h, kWyProgressBarStyleNone, 100);
    h.step();
    bar->progressTo(100, 1.f);
    // The frame on which the accumulated elapsed time first reaches 1 s.
    float elapsed = 0.f;
    // Adding up floats can reach 1 s a frame earlier or later than exact arithmetic, so the last
    // frame is counted with the same kind of sum instead of being fixed at 60.
    int lastFrame = 0;
    while (elapsed < 1.f) {
        elapsed += static_cast<float>(1.0 / 60.0);
        ++lastFrame;
    }
    double previous = 0;
    for (int frame = 1; frame <= lastFrame; ++frame) {
        h.step();
        double value = bar->getProgress();
        EXPECT_EQ(value, std::floor(value)) << "frame " << frame;
        EXPECT_GE(value, previous);
        // The target may not show before the last frame.
        if (frame < lastFrame) {
            EXPECT_LT(value, 100) << "frame " << frame;
        }
        previous = value;
    }
    EXPECT_DOUBLE_EQ(bar->getProgress(), 100);
    // Further frames must not move the value past its target.
    h.step(3);
    EXPECT_DOUBLE_EQ(bar->getProgress(), 100);
}
