#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/WyMessageManager.h"

namespace {

std::vector<std::string> g_calls;

// A subscriber that records its calls and can act on the bus while being called.
class Listener : public engine::Ref {
public:
    explicit Listener(std::string name) : _name(std::move(name)) {}
    std::function<void()> onCall;
    void handle(engine::Ref*) {
        g_calls.push_back(_name);
        // A copy: the hook may replace itself while it runs.
        std::function<void()> hook = onCall;
        if (hook) hook();
    }
    void other(engine::Ref*) { g_calls.push_back(_name + ".other"); }

private:
    std::string _name;
};

class WyMessageManagerTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    WyMessageManager* bus = WyMessageManager::getInstance();
    void sub(int id, Listener& l) { bus->registerObserver(id, &l, &Listener::handle); }
    void unsub(int id, Listener& l) { bus->unregisterObserver(id, &l, &Listener::handle); }
    using Calls = std::vector<std::string>;
};

TEST_F(WyMessageManagerTest, PostCallsSubscribersInOrder) {
    Listener a("a"), b("b");
    sub(kMsgAdsNotAvailable, a);
    sub(kMsgAdsNotAvailable, b);
    bus->registerObserver(kMsgAdsNotAvailable, &a, &Listener::other);
    sub(kMsgRewardAdShowFailed, b);
    bus->postMessage(kMsgAdsNotAvailable);
    EXPECT_EQ(g_calls, (Calls{"a", "b", "a.other"}));
    g_calls.clear();
    bus->postMessage(kMsgVipNotOpen); // nobody listens
    unsub(kMsgVipNotOpen, a);         // matches nothing
    EXPECT_TRUE(g_calls.empty());
    bus->removeAllObserversForTarget(&a);
    bus->removeAllObserversForTarget(&b);
}

TEST_F(WyMessageManagerTest, DoubleSubscriptionNeedsTwoRemovals) {
    Listener a("a");
    sub(1, a);
    sub(1, a);
    bus->postMessage(1);
    EXPECT_EQ(g_calls, (Calls{"a", "a"}));
    unsub(1, a);
    g_calls.clear();
    bus->postMessage(1);
    EXPECT_EQ(g_calls, (Calls{"a"}));
    unsub(1, a);
    EXPECT_FALSE(bus->isObserving(1, &a, engine::callfuncN_selector(&Listener::handle)));
}

TEST_F(WyMessageManagerTest, SelfRemovalDuringPost) {
    Listener a("a"), b("b");
    sub(2, a);
    sub(2, b);
    a.onCall = [&] { unsub(2, a); };
    bus->postMessage(2);
    bus->postMessage(2);
    EXPECT_EQ(g_calls, (Calls{"a", "b", "b"}));
    unsub(2, b);
}

TEST_F(WyMessageManagerTest, RemovalOfALaterHandlerStopsItAtOnce) {
    Listener a("a"), b("b");
    sub(2, a);
    sub(2, b);
    a.onCall = [&] { unsub(2, b); };
    bus->postMessage(2);
    EXPECT_EQ(g_calls, (Calls{"a"}));
    a.onCall = nullptr;
    bus->postMessage(2);
    EXPECT_EQ(g_calls, (Calls{"a", "a"}));
    unsub(2, a);
}

TEST_F(WyMessageManagerTest, SubscriptionDuringPostWaitsForTheNext) {
    Listener a("a"), b("b");
    sub(6, a);
    a.onCall = [&] {
        sub(6, b);
        a.onCall = nullptr;
    };
    bus->postMessage(6);
    EXPECT_EQ(g_calls, (Calls{"a"}));
    bus->postMessage(6);
    EXPECT_EQ(g_calls, (Calls{"a", "a", "b"}));
    unsub(6, a);
    unsub(6, b);
}

TEST_F(WyMessageManagerTest, NestedPostDeliversAtOnceAndDefersChanges) {
    Listener a("a"), b("b"), c("c");
    sub(7, a);
    sub(8, b);
    a.onCall = [&] {
        bus->postMessage(8);
        g_calls.push_back("a.after");
    };
    b.onCall = [&] {
        sub(7, c); // pending until the outer post ends
        unsub(8, b);
    };
    bus->postMessage(7);
    EXPECT_EQ(g_calls, (Calls{"a", "b", "a.after"}));
    g_calls.clear();
    a.onCall = nullptr;
    bus->postMessage(7);
    bus->postMessage(8);
    EXPECT_EQ(g_calls, (Calls{"a", "c"}));
    unsub(7, a);
    unsub(7, c);
}

// A subscriber going away mid-post is never called again, neither later in that post nor afterwards.
TEST_F(WyMessageManagerTest, RemoveAllForTargetDuringPost) {
    Listener a("a");
    Listener* doomed = new Listener("doomed");
    sub(kMsgBattleCleared, a);
    sub(kMsgBattleCleared, *doomed);
    bus->registerObserver(kMsgAdsNotAvailable, doomed, &Listener::other);
    a.onCall = [&] {
        doomed->onCall = nullptr;
        sub(kMsgBattleCleared, *doomed); // a pending subscription goes too
        bus->removeAllObserversForTarget(doomed);
        doomed->release();
        doomed = nullptr;
    };
    bus->postMessage(kMsgBattleCleared);
    EXPECT_EQ(g_calls, (Calls{"a"}));
    a.onCall = nullptr;
    bus->postMessage(kMsgBattleCleared);
    bus->postMessage(kMsgAdsNotAvailable);
    EXPECT_EQ(g_calls, (Calls{"a", "a"}));
    unsub(kMsgBattleCleared, a);
}

// A removal made during a post belongs to the subscription it stopped. Whatever else was asked for
// that subscription, an equal one made afterwards outside a post (the same object back on stage) is
// active, answered by isObserving and called exactly once by the next post.
struct LeftoverCase {
    const char* name;
    std::function<void(WyMessageManager*, Listener&)> duringPost;
    std::function<void(WyMessageManager*, Listener&)> afterPost;
};

void PrintTo(const LeftoverCase& c, std::ostream* os) {
    *os << c.name;
}

class WyMessageManagerLeftovers : public WyMessageManagerTest,
                                  public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(WyMessageManagerLeftovers, NeverTakeALaterEqualSubscription) {
    const LeftoverCase& c = GetParam();
    const engine::SEL_CallFuncN handle = engine::callfuncN_selector(&Listener::handle);
    Listener popup("popup"), driver("driver");
    sub(kMsgBattleCleared, popup);
    sub(kMsgVipNotOpen, driver);
    driver.onCall = [&] {
        if (c.duringPost) c.duringPost(bus, popup);
    };
    bus->postMessage(kMsgVipNotOpen);
    if (c.afterPost) c.afterPost(bus, popup);
    EXPECT_FALSE(bus->isObserving(kMsgBattleCleared, &popup, handle)) << c.name;

    sub(kMsgBattleCleared, popup);
    EXPECT_TRUE(bus->isObserving(kMsgBattleCleared, &popup, handle)) << c.name;
    g_calls.clear();
    bus->postMessage(kMsgBattleCleared);
    bus->postMessage(kMsgBattleCleared);
    EXPECT_EQ(g_calls, (Calls{"popup", "popup"})) << c.name;
    bus->removeAllObserversForTarget(&popup);
    bus->removeAllObserversForTarget(&driver);
}

const auto unsubscribe = [](WyMessageManager* bus, Listener& l) {
    bus->unregisterObserver(kMsgBattleCleared, &l, &Listener::handle);
};
const auto removeAll = [](WyMessageManager* bus, Listener& l) { bus->removeAllObserversForTarget(&l); };

const auto removeAllThenUnsubscribe = [](WyMessageManager* bus, Listener& l) {
    removeAll(bus, l);
    unsubscribe(bus, l);
};
const auto removeAllTwice = [](WyMessageManager* bus, Listener& l) {
    removeAll(bus, l);
    removeAll(bus, l);
};

INSTANTIATE_TEST_SUITE_P(
    Cases, WyMessageManagerLeftovers,
    ::testing::Values(
        // What a closing popup does: its base removes everything, then it unsubscribes its own.
        LeftoverCase{"removed for its target, then unsubscribed, in a post", removeAllThenUnsubscribe,
                     nullptr},
        LeftoverCase{"removed for its target twice in a post", removeAllTwice, nullptr},
        LeftoverCase{"unsubscribed in a post, removed for its target after", unsubscribe, removeAll},
        LeftoverCase{"unsubscribed in a post and again after", unsubscribe, unsubscribe},
        LeftoverCase{"unsubscribed in a post", unsubscribe, nullptr}));

// Equal subscriptions are one subscription to a running post: an unsubscription during it stops
// every one of them for the rest of that post, and removes one, the one it named, before the next.
// Each case subscribes a, b, a (or a, b), runs what a does on its first call, and lists the calls of
// that post and of the two after it.
struct SameSubscriptionCase {
    const char* name;
    bool twice;
    std::function<void(WyMessageManager*, Listener&)> firstCall;
    std::vector<std::string> thisPost, nextPost;
};

void PrintTo(const SameSubscriptionCase& c, std::ostream* os) {
    *os << c.name;
}

class WyMessageManagerSameSubscription : public WyMessageManagerTest,
                                         public ::testing::WithParamInterface<SameSubscriptionCase> {};

TEST_P(WyMessageManagerSameSubscription, OneRemovalStopsEveryEqualOneForThePost) {
    const SameSubscriptionCase& c = GetParam();
    const engine::SEL_CallFuncN handle = engine::callfuncN_selector(&Listener::handle);
    Listener a("a"), b("b");
    sub(4, a);
    sub(4, b);
    if (c.twice) sub(4, a);
    a.onCall = [&] {
        a.onCall = nullptr;
        c.firstCall(bus, a);
        EXPECT_FALSE(bus->isObserving(4, &a, handle)) << c.name;
    };
    bus->postMessage(4);
    EXPECT_EQ(g_calls, c.thisPost) << c.name;
    for (int post = 0; post < 2; ++post) {
        g_calls.clear();
        bus->postMessage(4);
        EXPECT_EQ(g_calls, c.nextPost) << c.name << ", post " << post + 2;
    }
    bus->removeAllObserversForTarget(&a);
    bus->removeAllObserversForTarget(&b);
}

const auto unsubscribeA = [](WyMessageManager* bus, Listener& a) {
    bus->unregisterObserver(4, &a, &Listener::handle);
};
const auto unsubscribeATwice = [](WyMessageManager* bus, Listener& a) {
    unsubscribeA(bus, a);
    unsubscribeA(bus, a);
};
const auto resubscribeA = [](WyMessageManager* bus, Listener& a) {
    unsubscribeA(bus, a);
    bus->registerObserver(4, &a, &Listener::handle);
};

INSTANTIATE_TEST_SUITE_P(
    Cases, WyMessageManagerSameSubscription,
    ::testing::Values(
        SameSubscriptionCase{
            "subscribed twice, unsubscribes itself once", true, unsubscribeA, {"a", "b"}, {"b", "a"}},
        SameSubscriptionCase{
            "subscribed twice, unsubscribes itself twice", true, unsubscribeATwice, {"a", "b"}, {"b"}},
        // Taken back and made again in one post: the new subscription follows b and is called once.
        SameSubscriptionCase{
            "unsubscribes and subscribes itself again", false, resubscribeA, {"a", "b"}, {"b", "a"}},
        SameSubscriptionCase{"subscribed twice, unsubscribes and subscribes itself again",
                             true,
                             resubscribeA,
                             {"a", "b"},
                             {"b", "a", "a"}}));

TEST_F(WyMessageManagerTest, DelayedMessages) {
    Listener a("a");
    sub(3, a);
    sub(5, a);
    for (int id : {3, 3, 5, 3})
        bus->postDelayMessage(id);
    EXPECT_TRUE(bus->isMessageDelayed(3));
    bus->removeDelayedMessage(3);
    EXPECT_FALSE(bus->isMessageDelayed(3));
    EXPECT_TRUE(bus->isMessageDelayed(5));
    // A message delayed while flushing is posted by the same flush.
    a.onCall = [&] {
        a.onCall = nullptr;
        bus->postDelayMessage(3);
    };
    bus->flushDelayedMessage();
    EXPECT_EQ(g_calls, (Calls{"a", "a"}));
    EXPECT_FALSE(bus->isMessageDelayed(5));
    EXPECT_FALSE(bus->isMessageDelayed(3));
    bus->removeAllObserversForTarget(&a);
}

} // namespace
