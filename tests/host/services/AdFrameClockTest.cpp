// With the frame clock an advertisement lasts game frames: its answer is delivered, from the
// simulator's own thread (or the caller's, for a host without threads), exactly before the frame it
// is due in, so seeded runs replay.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/services/AdSimulator.h"

namespace {

struct Delivered {
    std::mutex lock;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::size_t count() {
        std::lock_guard<std::mutex> guard(lock);
        return events.size();
    }
};

class AdFrameClockDelivery : public ::testing::TestWithParam<bool> {};

TEST_P(AdFrameClockDelivery, AnswersArriveBeforeTheirDueFrameAndNotEarlier) {
    const bool ownThread = GetParam();
    Delivered got;
    host::AdSimulator ads(
        host::AdMode::Fill, 0.5, // 30 frames
        [&](const std::string& name, const std::string& argument) {
            std::lock_guard<std::mutex> guard(got.lock);
            got.events.push_back(name + ":" + argument);
            got.threads.push_back(std::this_thread::get_id());
        },
        true, ownThread);
    ads.start(); // "rewardAdsLoaded" due at frame 30
    ads.advanceFrame(29);
    EXPECT_EQ(got.count(), 0u);
    ads.advanceFrame(30);
    ASSERT_EQ(got.count(), 1u);

    ads.showRewarded("3"); // shown from frame 30 to 60
    ads.showRewarded("5"); // then to 90
    ads.advanceFrame(59);
    EXPECT_EQ(got.count(), 1u);
    EXPECT_TRUE(ads.isShowing());
    EXPECT_NEAR(ads.secondsLeft(), 1.0 / 60.0, 1e-9);
    ads.advanceFrame(90); // both due: both delivered, in order, before the call returns
    ASSERT_EQ(got.count(), 3u);
    EXPECT_EQ(got.events[1], "rewardAdsOver:3");
    EXPECT_EQ(got.events[2], "rewardAdsOver:5");
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(got.threads[1] == std::this_thread::get_id(), !ownThread);
    ads.stop();
}

INSTANTIATE_TEST_SUITE_P(Delivery, AdFrameClockDelivery, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OwnThread" : "CallerThread";
                         });

// A zero-length advertisement is due the moment it is asked for; its answer must still wait for
// the next frame rather than race the frame that asked.
TEST(AdFrameClock, ZeroLengthAnswersWaitForTheNextFrame) {
    Delivered got;
    host::AdSimulator ads(
        host::AdMode::Fill, 0.0,
        [&](const std::string& name, const std::string& argument) {
            std::lock_guard<std::mutex> guard(got.lock);
            got.events.push_back(name + ":" + argument);
        },
        true);
    ads.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(got.count(), 0u);
    ads.advanceFrame(1);
    ASSERT_EQ(got.count(), 1u);

    ads.showRewarded("2");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(got.count(), 1u);
    ads.advanceFrame(2);
    ASSERT_EQ(got.count(), 2u);
    EXPECT_EQ(got.events[1], "rewardAdsOver:2");
    ads.stop();
}

} // namespace
