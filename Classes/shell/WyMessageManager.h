#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/base/Ref.h"

// The game's message ids; the numbering binds the bridge, the screens and the shop.
enum {
    kMsgAdRewardLoginTimes = 0,
    kMsgAdRewardExtraBullets = 1,
    kMsgAdRewardBigWheel = 2,
    kMsgAdsNotAvailable = 3,
    kMsgRewardAdShowFailed = 4,
    kMsgRewardAdLoaded = 5,
    kMsgNotEnoughGold = 6,
    kMsgNotEnoughDiamond = 7,
    kMsgVipNotOpen = 8,
    kMsgAdRewardPowerLevelUp = 9,
    kMsgAdRewardBulletLevelUp = 10,
    kMsgAdRewardRoleLevelUp = 11,
    kMsgBattleCleared = 12,
    kMsgAdRewardDiamond = 13,
};

// One subscription: a message id, a target (not retained) and its method taking the argument.
struct MessageHandler {
    int msgId = 0;
    engine::Ref* target = nullptr;
    engine::SEL_CallFuncN method = nullptr;

    bool operator==(const MessageHandler& o) const {
        return msgId == o.msgId && target == o.target && method == o.method;
    }
};

// Synchronous publish/subscribe bus by numbered message, main loop thread only.
// Subscriptions made during a post become active when the outermost post ends. An unsubscription
// made during a post stops at once every equal subscription (same id, target and method) for the
// rest of that post, and removes one of them, the one it named, at the start of the next outermost
// post: an equal subscription made later (the same object back on stage, or a new one at the freed
// address) is never taken by it.
class WyMessageManager : public engine::Ref {
public:
    // The process-wide bus, created on first use, never destroyed.
    static WyMessageManager* getInstance();
    static WyMessageManager* shared() { return getInstance(); }
    // Ends the instance and every subscription and delayed message; the next call makes a new one. For tests
    // that run many cases in one process.
    static void destroyInstance();
    virtual bool init();

    // Subscribes target->method to id, after the existing handlers of id (twice subscribed, twice called).
    void registerObserver(int id, engine::Ref* target, engine::SEL_CallFuncN method);
    template <class T> void registerObserver(int id, T* target, void (T::*method)(engine::Ref*)) {
        registerObserver(id, target, engine::callfuncN_selector(method));
    }
    // Removes the first equal subscription; nothing when none matches.
    void unregisterObserver(int id, engine::Ref* target, engine::SEL_CallFuncN method);
    template <class T> void unregisterObserver(int id, T* target, void (T::*method)(engine::Ref*)) {
        unregisterObserver(id, target, engine::callfuncN_selector(method));
    }
    // Removes every subscription of target (for every id), including those made during the running
    // post; a target calls this before it goes away so that it is never called afterwards.
    void removeAllObserversForTarget(engine::Ref* target);
    // Whether target->method is subscribed to id, not stopped by a removal, and would be called by a
    // post now (during a post: by a nested one).
    bool isObserving(int id, engine::Ref* target, engine::SEL_CallFuncN method) const;

    // Calls every current subscriber of id with argument, in subscription order.
    void postMessage(int id, engine::Ref* argument = nullptr);

    // Holds (id, argument) for flushDelayedMessage; the argument is not retained.
    void postDelayMessage(int id, engine::Ref* argument = nullptr);
    bool isMessageDelayed(int id) const;
    // Drops every delayed message with id, keeping the order of the others.
    void removeDelayedMessage(int id);
    // Posts the delayed messages in order (including those delayed meanwhile), then empties the list.
    void flushDelayedMessage();

private:
    // A handler with a number of its own, so that a removal can name the subscription it stopped.
    struct Subscription {
        MessageHandler handler;
        std::uint64_t serial = 0;
    };
    using SubscriptionList = std::vector<Subscription>;

    bool isQueuedForRemoval(std::uint64_t serial) const;
    // During a post: an equal request is in the removal queue, so the post skips the handler.
    bool isStoppedInThisPost(const MessageHandler& h) const;
    // The first equal subscription of id that no queued removal has stopped, or null.
    const Subscription* firstLive(const MessageHandler& h) const;
    void insertObserver(const Subscription& s);
    void eraseSerial(int id, std::uint64_t serial);

    std::map<int, SubscriptionList> _observers;
    int _dispatchDepth = 0;
    std::uint64_t _lastSerial = 0;
    SubscriptionList _pendingAdditions;
    // The subscriptions stopped during a post, each queued once.
    SubscriptionList _removalQueue;
    std::vector<std::pair<int, engine::Ref*>> _delayedMessages;
};
