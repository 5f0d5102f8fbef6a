/*
 * Drives the simulated host services the way the game does, through the bridge calls
 * cpCallJavaSimple and flurryRecord, and checks what comes back. Some commands answer directly
 * with a string, while advertisement results arrive later as events, which an EventInbox collects
 * under a lock. The installed services are shared by the whole process, so each set-up has to be
 * shut down before the next test, and before the inbox it delivers to is destroyed. The last tests
 * cover how command line choices become service options.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <json/json.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Clock.h"
#include "host/CommandLine.h"
#include "host/services/HostServiceSetup.h"
#include "host/services/HostServices.h"
#include "shell/WyPlatform.h"
#include "support/TempDir.h"

namespace {

using host::AdMode;
using host::HostServiceOptions;
using host::HostServices;
using Events = std::vector<std::pair<std::string, std::string>>;

// Collects events from the simulator's thread; waits for a count without timing anything.
class EventInbox {
public:
    // The returned function keeps a pointer to this inbox, so the inbox must outlive the services
    // that deliver to it.
    host::HostEventSink sink() {
        return [this](const std::string& name, const std::string& argument) {
            std::lock_guard<std::mutex> guard(_lock);
            _events.emplace_back(name, argument);
            _changed.notify_all();
        };
    }
    // Returns a copy of all events so far, which may be more than count. Events that came before
    // the call satisfy the wait at once; the 30 seconds only bound a failing test, which then gets
    // the shorter list to compare.
    Events waitFor(std::size_t count) {
        std::unique_lock<std::mutex> guard(_lock);
        _changed.wait_for(guard, std::chrono::seconds(30), [&] { return _events.size() >= count; });
        return _events;
    }

private:
    std::mutex _lock;
    std::condition_variable _changed;
    Events _events;
};

// Zero-length advertisements are due as soon as they are asked for, so the tests wait only for
// delivery. Opening of URLs is off so that no test starts a browser.
HostServiceOptions quickOptions(AdMode mode, EventInbox& inbox) {
    HostServiceOptions options;
    options.ads = mode;
    options.adSeconds = 0;
    options.deliver = inbox.sink();
    options.openUrls = false;
    return options;
}

class HostServicesTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, and before the fixture's members are destroyed, so
    // nothing is delivered to an inbox that is gone.
    void TearDown() override { HostServices::shutdown(); }
    testing_support::TempDir dir;
    EventInbox inbox;
};

TEST_F(HostServicesTest, AdvertisementsAreAnsweredByMode) {
    struct Case {
        AdMode mode;
        Events expected;
    };
    // Each reward request gets one answer, and a filled one carries back its own argument. The
    // interstitial adds no event in any mode. None announces no loading, which is why it expects
    // two events and the others three. The event names are matched letter for letter, spelling
    // included.
    const Case cases[] = {
        {AdMode::Fill, {{"rewardAdsLoaded", ""}, {"rewardAdsOver", "4"}, {"rewardAdsOver", "7"}}},
        {AdMode::None, {{"adsNotAvaliable", ""}, {"adsNotAvaliable", ""}}},
        {AdMode::Fail, {{"rewardAdsLoaded", ""}, {"rewardAdsShowFaied", ""}, {"rewardAdsShowFaied", ""}}},
    };
    for (const Case& c : cases) {
        // A fresh inbox for each mode, so that answers from the previous one are not counted; the
        // shutdown below comes before it goes out of scope.
        EventInbox events;
        HostServiceOptions options = quickOptions(c.mode, events);
        HostServices::install(options);
        // The game's own path: the bridge's look-up finds the host's command method.
        EXPECT_EQ(cpCallJavaSimple("showRewardAds", "4"), "");
        cpCallJavaSimple("showInterstitialAds", "");
        cpCallJavaSimple("showRewardAds", "7");
        EXPECT_EQ(events.waitFor(c.expected.size()), c.expected);
        HostServices::shutdown();
        // The count is already reached, so this returns without waiting and shows whether anything
        // more was delivered up to the shutdown.
        EXPECT_EQ(events.waitFor(c.expected.size()).size(), c.expected.size()) << "no extra answers";
    }
}

TEST_F(HostServicesTest, ShutdownStopsUnansweredAdvertisements) {
    HostServiceOptions options = quickOptions(AdMode::Fill, inbox);
    // An hour, so that neither the loading nor the reward can come due during the test.
    options.adSeconds = 3600;
    HostServices::install(options);
    HostServices::invoke("showRewardAds", "3");
    // Two are waiting: the announcement that advertisements are loaded, queued by install, and the
    // reward request.
    EXPECT_EQ(HostServices::pendingAdRequests(), 2u);
    HostServices::shutdown();
    EXPECT_EQ(HostServices::pendingAdRequests(), 0u);
    // With services installed this command answers "true" or "false", so an empty reply shows that
    // no host took it.
    EXPECT_EQ(cpCallJavaSimple("MKDir", dir.file("x")), "") << "no host after shut-down";
}

TEST_F(HostServicesTest, AnalyticsGoToTheLogAsJsonLines) {
    HostServiceOptions options = quickOptions(AdMode::None, inbox);
    options.analyticsPath = dir.file("analytics.jsonl");
    HostServices::install(options);
    // Fixes the time written into the records, so it can be compared exactly below.
    engine::Clock::setFixedTime(1766496000);
    flurryRecord("buy_weapon", "Laser \"Gun\"\nMk2");
    flurryRecord("levelUp_goldBuff", "null");
    // The fixed time is global state, so it is cleared before the checks, where a failed assertion
    // could leave the test early.
    engine::Clock::clearFixedTime();

    std::ifstream in(options.analyticsPath);
    std::vector<Json::Value> lines;
    // Reading by line splits at every raw newline, so the one inside the first value must have
    // been escaped for two parsable lines to come out.
    for (std::string line; std::getline(in, line);) {
        Json::Value value;
        ASSERT_TRUE(Json::Reader().parse(line, value, false)) << line;
        lines.push_back(value);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["time"].asInt64(), 1766496000);
    EXPECT_EQ(lines[0]["event"].asString(), "buy_weapon");
    EXPECT_EQ(lines[0]["value"].asString(), "Laser \"Gun\"\nMk2");
    EXPECT_EQ(lines[1]["event"].asString(), "levelUp_goldBuff");
    // The game's "null" stays a text value; a JSON null would read back as an empty string here.
    EXPECT_EQ(lines[1]["value"].asString(), "null");
}

TEST_F(HostServicesTest, MakeDirectoryAnswersTrueOnlyForADirectory) {
    HostServices::install(quickOptions(AdMode::None, inbox));
    { std::ofstream(dir.file("plain")) << "x"; }
    struct Case {
        std::string path;
        const char* reply;
    };
    // The order matters: the first case creates the folder with its parents and the second finds
    // it there. A plain file, a path below a plain file and an empty path are all refused.
    const Case cases[] = {
        {dir.file("a/b/c"), "true"},  {dir.file("a/b/c"), "true"}, // already there
        {dir.file("plain"), "false"}, {dir.file("plain/sub"), "false"}, {"", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cpCallJavaSimple("MKDir", c.path), c.reply) << c.path;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
}

TEST_F(HostServicesTest, VibrationAndUnknownCommandsAnswerEmpty) {
    HostServiceOptions options = quickOptions(AdMode::None, inbox);
    std::vector<bool> shakes;
    // Notes the strength of each vibration in order: vibrateShot gives false, the weak one, and
    // sysTermVibrate gives true. The unknown command adds nothing.
    options.vibrate = [&shakes](bool strong) { shakes.push_back(strong); };
    HostServices::install(options);
    EXPECT_EQ(cpCallJavaSimple("vibrateShot", ""), "");
    EXPECT_EQ(cpCallJavaSimple("sysTermVibrate", ""), "");
    EXPECT_EQ(cpCallJavaSimple("noSuchCommand", "x"), "");
    EXPECT_EQ(cpCallJavaSimple("OpenUrl", "file:///etc/passwd"), "");
    EXPECT_EQ(shakes, (std::vector<bool>{false, true}));
}

TEST(AdMode, ParsesTheThreeModes) {
    // Each parse is expected to give a mode other than the one held before it, so a call that
    // returned true without writing would be noticed. Matching is case-sensitive, and an empty
    // name is refused.
    AdMode mode = AdMode::Fill;
    EXPECT_TRUE(host::parseAdMode("none", &mode));
    EXPECT_EQ(mode, AdMode::None);
    EXPECT_TRUE(host::parseAdMode("fail", &mode));
    EXPECT_EQ(mode, AdMode::Fail);
    EXPECT_TRUE(host::parseAdMode("fill", &mode));
    EXPECT_EQ(mode, AdMode::Fill);
    EXPECT_FALSE(host::parseAdMode("Fill", &mode));
    EXPECT_FALSE(host::parseAdMode("", &mode));
}

TEST(HostServiceSetup, FollowsTheCommandLine) {
    const char* const argv[] = {"swingshot",    "--headless", "--ads",       "fail",
                                "--ad-seconds", "0",          "--analytics", "a.jsonl"};
    host::Options options;
    ASSERT_EQ(host::parseCommandLine(8, argv, options).status, host::ParseStatus::Ok);
    const HostServiceOptions services =
        host::hostServiceOptionsFor(options.services, options.surface.headless);
    EXPECT_EQ(services.ads, AdMode::Fail);
    EXPECT_EQ(services.adSeconds, 0.0);
    EXPECT_EQ(services.analyticsPath, "a.jsonl");
    EXPECT_FALSE(services.openUrls) << "a headless run opens no browser";

    // Installing twice keeps the first set-up, so the game hears one announcement.
    options.services.adSeconds = 3600;
    // The hour-long setting keeps both requests unanswered while they are counted.
    host::installHostServices(options.services, true);
    HostServices::invoke("showRewardAds", "1");
    ASSERT_EQ(HostServices::pendingAdRequests(), 2u);
    host::installHostServices(options.services, true);
    // Still the loading and the reward from the first set-up: a second announcement would raise
    // the count, and starting afresh would lose the reward.
    EXPECT_EQ(HostServices::pendingAdRequests(), 2u);
    // This test doesn't use the fixture, so it has to shut the services down itself.
    HostServices::shutdown();

    // A default choice in a window: advertisements are filled, last 1.5 seconds, and URLs may be
    // opened.
    const HostServiceOptions windowed = host::hostServiceOptionsFor(host::ServiceChoice(), false);
    EXPECT_EQ(windowed.ads, AdMode::Fill);
    EXPECT_EQ(windowed.adSeconds, 1.5);
    EXPECT_TRUE(windowed.openUrls);
}

} // namespace
