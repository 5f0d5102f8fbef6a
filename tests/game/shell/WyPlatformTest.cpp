/*
 * Checks both directions of the bridge between the game and its host platform. Events from the
 * host either go straight to the delegate, which posts game messages at once, or enter through
 * WyPlatformCallC, which queues them until a frame is stepped. Commands from the game go the other
 * way and are compared as name and argument pairs captured by a recorder. The tests drive frames
 * by hand with harness.step(), so they can tell queueing from delivery.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestSupport.h"
#include "data/GamePersistence.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "shell/WyAsync.h"
#include "shell/WyPlatform.h"
#include "shell/WyPlatformDelegate.h"
#include "support/Harness.h"

namespace {

using bridge_test::HostRecorder;
using bridge_test::MessageLog;
using Commands = std::vector<std::pair<std::string, std::string>>;

// Runs an empty scene and requests both shared objects on the test's own thread, so no sender
// thread is the first to ask for them. messages is declared after harness and is therefore
// destroyed before it.
class WyPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.runScene(engine::Scene::create());
        WyAsync::sharedAsync();
        WyPlatformDelegate::sharedDelegate();
    }
    testing_support::Harness harness;
    MessageLog messages;
};

TEST_F(WyPlatformTest, EventsBecomeTheirMessages) {
    struct Case {
        const char* name;
        const char* argument;
        // Messages expected in posting order; an empty list means the event must post nothing.
        std::vector<int> posted;
    };
    // The long number is 2^32 + 3: keeping its low 32 bits would give 3 and wrongly grant the big
    // wheel reward.
    const Case cases[] = {
        {"rewardAdsOver", "1", {kMsgAdRewardLoginTimes}},
        {"rewardAdsOver", "2", {kMsgAdRewardExtraBullets}},
        {"rewardAdsOver", "3", {kMsgAdRewardBigWheel}},
        {"rewardAdsOver", "4", {kMsgAdRewardPowerLevelUp}},
        {"rewardAdsOver", "5", {kMsgAdRewardBulletLevelUp}},
        {"rewardAdsOver", "6", {kMsgAdRewardRoleLevelUp}},
        {"rewardAdsOver", "7", {kMsgAdRewardDiamond}},
        {"rewardAdsOver", "3abc", {kMsgAdRewardBigWheel}}, // read as atoi reads it
        {"rewardAdsOver", " +3", {kMsgAdRewardBigWheel}},
        {"rewardAdsOver", "8", {}},
        {"rewardAdsOver", "0", {}},
        {"rewardAdsOver", "x", {}},
        {"rewardAdsOver", "", {}},
        {"rewardAdsOver", "-3", {}},
        {"rewardAdsOver", "4294967299", {}}, // no wrap-around into a placement
        {"adsNotAvaliable", "anything", {kMsgAdsNotAvailable}},
        {"rewardAdsShowFaied", "", {kMsgRewardAdShowFailed}},
        {"rewardAdsLoaded", "", {kMsgRewardAdLoaded}},
        {"somethingElse", "3", {}},
    };
    for (const Case& c : cases) {
        // Calling the delegate directly bypasses the queue, so the messages can be read without
        // stepping a frame. take() also empties the log, which keeps the rows independent.
        WyPlatformDelegate::sharedDelegate()->onAndroidCallC(c.name, c.argument);
        EXPECT_EQ(messages.take(), c.posted) << c.name << " \"" << c.argument << "\"";
    }
}

TEST_F(WyPlatformTest, RewardEventIsPostedOnceOnTheFrameAfterItWasQueued) {
    WyPlatformCallC("adsNotAvaliable", "");
    WyPlatformCallC("rewardAdsOver", "3");
    WyPlatformCallC("netStateChanged", "wifi");
    EXPECT_EQ(WyAsync::pendingTaskCount(), 2u) << "netStateChanged is dropped at the entry";
    EXPECT_TRUE(messages.take().empty());
    harness.step();
    EXPECT_EQ(messages.take(), std::vector<int>{kMsgAdsNotAvailable});
    harness.step();
    EXPECT_EQ(messages.take(), std::vector<int>{kMsgAdRewardBigWheel});
    // Further frames show that a delivered event is not posted again.
    harness.step(3);
    EXPECT_TRUE(messages.take().empty());
}

TEST_F(WyPlatformTest, EventsFromManyThreadsArriveOnceEachAndInOrderPerThread) {
    std::vector<std::pair<std::string, std::string>> seen;
    // The listener runs during harness.step(), after the senders have been joined, so seen needs
    // no lock.
    WyPlatformDelegate::setEventListener(
        [&seen](const std::string& name, const std::string& argument) { seen.emplace_back(name, argument); });
    const int threads = 6;
    const int perThread = 200;
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while earlier threads may still be
        // running.
        senders.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                WyPlatformCallC("probe", std::to_string(t) + ":" + std::to_string(i));
        });
    }
    for (auto& sender : senders)
        sender.join();
    // 6 threads with 200 events each leave 1200 tasks, none lost to concurrent queueing.
    ASSERT_EQ(WyAsync::pendingTaskCount(), static_cast<std::size_t>(threads * perThread));

    for (int frame = 1; frame <= threads * perThread; ++frame) {
        harness.step();
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(frame)) << "one event per frame";
    }
    // Holds the next number expected from each thread, starting at 0. Event "4:17" passes only if
    // next[4] is 17, so a gap, repeat or swap fails, while interleaving between threads is free.
    std::map<int, int> next;
    for (const auto& event : seen) {
        const int thread = std::stoi(event.second.substr(0, event.second.find(':')));
        const int seq = std::stoi(event.second.substr(event.second.find(':') + 1));
        EXPECT_EQ(seq, next[thread]) << "thread " << thread;
        next[thread] = seq + 1;
    }
    // Catches events missing from the end of a thread's run, which the loop above cannot notice.
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(next[t], perThread);
    WyPlatformDelegate::setEventListener(nullptr);
}

TEST_F(WyPlatformTest, CommandsReachTheHostWithTheirArguments) {
    HostRecorder host;
    showRewardAds("3");
    showInterstitialAds();
    RkOpenUrl(kWyPrivacyPolicyUrl);
    // A null URL must reach the host as an empty argument.
    RkOpenUrl(nullptr);
    flurryRecord("buy_weapon", "Laser Gun");
    const Commands expected = {
        {"showRewardAds", "3"},
        {"showInterstitialAds", ""},
        {"OpenUrl", kWyPrivacyPolicyUrl},
        {"OpenUrl", ""},
        {"flurryRecord", std::string("buy_weapon") + kWyFlurrySeparator + "Laser Gun"}};
    EXPECT_EQ(host.take(), expected);
    EXPECT_EQ(std::string(kWyFlurrySeparator).size(), 4u);
}

TEST_F(WyPlatformTest, VibrationFollowsTheSavedSetting) {
    ASSERT_TRUE(engine::SettingsStore::getInstance()->open(harness.savePath()));
    GamePersistence::getInstance()->initLoad();
    HostRecorder host;
    GamePersistence::getInstance()->setShakeStatus(false);
    vibrateShot();
    sysTermVibrate();
    EXPECT_TRUE(host.take().empty());
    // The same calls now arrive, so the setting is consulted on each call.
    GamePersistence::getInstance()->setShakeStatus(true);
    vibrateShot();
    sysTermVibrate();
    EXPECT_EQ(host.take(), (Commands{{"vibrateShot", ""}, {"sysTermVibrate", ""}}));
}

TEST_F(WyPlatformTest, WithoutAHostEveryCommandAnswersEmpty) {
    // Clears any registered host method so that the first two calls find nothing to answer them.
    engine::JavaBridge::unregisterAllStaticMethods();
    EXPECT_EQ(cpCallJavaSimple("MKDir", harness.savePath() + "/x"), "");
    EXPECT_EQ(cpCallJava("no/such/Class", "NativeInvoke", "a", "b"), "");
    HostRecorder host;
    host.reply = "true";
    EXPECT_EQ(cpCallJavaSimple("MKDir", "/tmp"), "true");
    // The recorder would reply "true", so an empty answer shows that a matching class name alone
    // is not enough.
    EXPECT_EQ(cpCallJava(kWyHostClassName, "OtherMethod", "a", "b"), "")
        << "the method is part of the look-up";
}

} // namespace
