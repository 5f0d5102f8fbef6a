/*
 * Floods the platform entry point from eight threads while the main loop steps frames, then checks
 * what arrived. The threads wait at a common gate, send numbered events mixed with network changes
 * and count themselves finished. The main thread collects the events through a listener, one frame
 * at a time, and afterwards replays the list to find lost, repeated or reordered ones.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/scene/Scene.h"
#include "shell/WyAsync.h"
#include "shell/WyPlatform.h"
#include "shell/WyPlatformDelegate.h"
#include "support/Harness.h"

namespace {

// Events per host thread; SWINGSHOT_STRESS_EVENTS overrides it (the sanitizer script runs the full count).
int eventsPerThread() {
    const char* text = std::getenv("SWINGSHOT_STRESS_EVENTS");
    // An unset, unreadable or non-positive value falls back to 10000.
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 10000;
}

struct Seen {
    int thread;
    int sequence;
};

// "t:i" as sent below.
Seen parse(const std::string& argument) {
    std::size_t colon = argument.find(':');
    // "3:17" gives thread 3, sequence 17.
    return {std::atoi(argument.substr(0, colon).c_str()), std::atoi(argument.substr(colon + 1).c_str())};
}

} // namespace

// Eight host threads send at full speed while the main loop runs its frames: every event arrives once,
// one per frame, in each thread's own order, and the dropped network event never reaches the game.
TEST(HostEventStress, EightThreadsWhileTheMainLoopRuns) {
    testing_support::Harness harness;
    harness.runScene(engine::Scene::create());
    // Both shared objects are created here, before a host thread can race to be the first user.
    WyAsync::sharedAsync();
    WyPlatformDelegate::sharedDelegate();
    // Tasks left in the queue would disturb the count of one event per frame.
    WyAsync::discardPendingTasks();

    const int threads = 8;
    const int perThread = eventsPerThread();
    std::vector<Seen> seen;
    seen.reserve(static_cast<std::size_t>(threads) * perThread);
    int foreign = 0;
    // seen and foreign have no lock, so the listener must run on the main thread, inside
    // harness.step.
    WyPlatformDelegate::setEventListener([&](const std::string& name, const std::string& argument) {
        if (name == "probe")
            seen.push_back(parse(argument));
        else
            ++foreign;
    });

    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < threads; ++t) {
        hosts.emplace_back([&, t] {
            ++ready;
            // Holds each thread until all eight exist, so that they really send at the same time.
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < perThread; ++i) {
                WyPlatformCallC("probe", std::to_string(t) + ":" + std::to_string(i));
                // Sent for i = 0, 97, 194 and so on, which makes 104 per thread at the default
                // count. None of them may reach the listener.
                if (i % 97 == 0) WyPlatformCallC("netStateChanged", "wifi");
            }
            ++finished;
        });
    }
    while (ready < threads)
        std::this_thread::yield();
    go = true;

    const std::size_t total = static_cast<std::size_t>(threads) * perThread;
    std::size_t frames = 0;
    bool oneAtATime = true;
    // The frame limit ends the test even if events go missing: 80000 events allow 321000 frames.
    while (seen.size() < total && frames < total * 4 + 1000) {
        const std::size_t before = seen.size();
        harness.step();
        ++frames;
        if (seen.size() > before + 1) oneAtATime = false;
        // All senders are done, the queue is empty and this frame brought nothing, so no further
        // event can come. finished is read first, because an empty queue proves nothing while a
        // thread is still sending.
        if (finished == threads && WyAsync::pendingTaskCount() == 0 && seen.size() == before) break;
    }
    for (auto& host : hosts)
        host.join();
    // Extra frames give a surplus event the chance to show up in the total.
    harness.step(3);
    // The listener refers to locals of this test, so it must be gone before they are.
    WyPlatformDelegate::setEventListener(nullptr);

    EXPECT_TRUE(oneAtATime) << "at most one event per frame";
    EXPECT_EQ(foreign, 0) << "network changes are dropped at the entry";
    ASSERT_EQ(seen.size(), total);
    std::vector<int> next(threads, 0);
    int outOfOrder = 0;
    for (const Seen& s : seen) {
        // The thread number is used as an index below, so a bad one has to end the test first.
        ASSERT_GE(s.thread, 0);
        ASSERT_LT(s.thread, threads);
        if (s.sequence != next[s.thread]) ++outOfOrder;
        // Continues from the number received, so one gap counts once and not for every later event
        // of that thread.
        next[s.thread] = s.sequence + 1;
    }
    EXPECT_EQ(outOfOrder, 0);
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(next[t], perThread) << "thread " << t;
    EXPECT_EQ(WyAsync::pendingTaskCount(), 0u);
}
