#include "shell/WyMessageManager.h"

#include <algorithm>

static WyMessageManager* _shared = nullptr;

WyMessageManager* WyMessageManager::getInstance() {
    if (!_shared) {
        _shared = new WyMessageManager();
        _shared->init();
    }
    return _shared;
}

void WyMessageManager::destroyInstance() {
    if (_shared) _shared->release();
    _shared = nullptr;
}

bool WyMessageManager::init() {
    return true;
}

void WyMessageManager::insertObserver(const Subscription& s) {
    _observers[s.handler.msgId].push_back(s);
}

void WyMessageManager::eraseSerial(int id, std::uint64_t serial) {
    auto it = _observers.find(id);
    if (it == _observers.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [serial](const Subscription& s) { return s.serial == serial; }),
               list.end());
    if (list.empty()) _observers.erase(it);
}

bool WyMessageManager::isQueuedForRemoval(std::uint64_t serial) const {
    return std::any_of(_removalQueue.begin(), _removalQueue.end(),
                       [serial](const Subscription& s) { return s.serial == serial; });
}

bool WyMessageManager::isStoppedInThisPost(const MessageHandler& h) const {
    // Outside a post the queue holds only what the last post stopped, and an equal subscription
    // made since then is live.
    if (_dispatchDepth == 0) return false;
    return std::any_of(_removalQueue.begin(), _removalQueue.end(),
                       [&h](const Subscription& s) { return s.handler == h; });
}

const WyMessageManager::Subscription* WyMessageManager::firstLive(const MessageHandler& h) const {
    auto it = _observers.find(h.msgId);
    if (it == _observers.end()) return nullptr;
    for (const Subscription& s : it->second) {
        if (s.handler == h && !isQueuedForRemoval(s.serial)) return &s;
    }
    return nullptr;
}

void WyMessageManager::registerObserver(int id, engine::Ref* target, engine::SEL_CallFuncN method) {
    Subscription s{MessageHandler{id, target, method}, ++_lastSerial};
    if (_dispatchDepth > 0) {
        _pendingAdditions.push_back(s);
    } else {
        insertObserver(s);
    }
}

void WyMessageManager::unregisterObserver(int id, engine::Ref* target, engine::SEL_CallFuncN method) {
    const MessageHandler h{id, target, method};
    const Subscription* live = firstLive(h);
    if (_dispatchDepth == 0) {
        if (live) eraseSerial(id, live->serial);
        return;
    }
    if (live) {
        _removalQueue.push_back(*live);
        return;
    }
    // Made and taken back within the same post: it never becomes active.
    auto pending = std::find_if(_pendingAdditions.begin(), _pendingAdditions.end(),
                                [&h](const Subscription& s) { return s.handler == h; });
    if (pending != _pendingAdditions.end()) _pendingAdditions.erase(pending);
}

void WyMessageManager::removeAllObserversForTarget(engine::Ref* target) {
    if (!target) return;
    auto ofTarget = [target](const Subscription& s) { return s.handler.target == target; };
    // Subscriptions still waiting to become active go at once in every case.
    _pendingAdditions.erase(std::remove_if(_pendingAdditions.begin(), _pendingAdditions.end(), ofTarget),
                            _pendingAdditions.end());
    if (_dispatchDepth > 0) {
        // The running walk must not change under it: queue each subscription, which also stops it now.
        for (const auto& entry : _observers) {
            for (const Subscription& s : entry.second) {
                if (ofTarget(s) && !isQueuedForRemoval(s.serial)) _removalQueue.push_back(s);
            }
        }
        return;
    }
    for (auto it = _observers.begin(); it != _observers.end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), ofTarget), list.end());
        it = list.empty() ? _observers.erase(it) : std::next(it);
    }
    // Their queued removals have nothing left to remove.
    _removalQueue.erase(std::remove_if(_removalQueue.begin(), _removalQueue.end(), ofTarget),
                        _removalQueue.end());
}

bool WyMessageManager::isObserving(int id, engine::Ref* target, engine::SEL_CallFuncN method) const {
    const MessageHandler h{id, target, method};
    return firstLive(h) != nullptr && !isStoppedInThisPost(h);
}

void WyMessageManager::postMessage(int id, engine::Ref* argument) {
    ++_dispatchDepth;
    if (_dispatchDepth == 1) {
        for (const Subscription& stopped : _removalQueue)
            eraseSerial(stopped.handler.msgId, stopped.serial);
        _removalQueue.clear();
    }

    auto it = _observers.find(id);
    if (it != _observers.end()) {
        // Walk a copy: the subscriptions of this post are fixed when it starts.
        SubscriptionList handlers = it->second;
        for (const Subscription& s : handlers) {
            // An unsubscription during the post stops every equal subscription for the rest of it;
            // at the next outermost post it erases only the one it named.
            if (isStoppedInThisPost(s.handler)) continue;
            const MessageHandler& h = s.handler;
            if (h.target && h.method) (h.target->*h.method)(argument);
        }
    }

    if (_dispatchDepth > 1) {
        --_dispatchDepth;
        return;
    }
    SubscriptionList additions;
    additions.swap(_pendingAdditions);
    for (const Subscription& s : additions)
        insertObserver(s);
    --_dispatchDepth;
}

void WyMessageManager::postDelayMessage(int id, engine::Ref* argument) {
    _delayedMessages.emplace_back(id, argument);
}

bool WyMessageManager::isMessageDelayed(int id) const {
    return std::any_of(_delayedMessages.begin(), _delayedMessages.end(),
                       [id](const std::pair<int, engine::Ref*>& m) { return m.first == id; });
}

void WyMessageManager::removeDelayedMessage(int id) {
    _delayedMessages.erase(
        std::remove_if(_delayedMessages.begin(), _delayedMessages.end(),
                       [id](const std::pair<int, engine::Ref*>& m) { return m.first == id; }),
        _delayedMessages.end());
}

void WyMessageManager::flushDelayedMessage() {
    // Index walk: handlers may delay more messages while we post, and those are posted too.
    for (std::size_t i = 0; i < _delayedMessages.size(); ++i) {
        // Copied out, because a handler that delays another message may make the vector
        // reallocate.
        std::pair<int, engine::Ref*> m = _delayedMessages[i];
        postMessage(m.first, m.second);
    }
    // Entries stay listed until all are posted, so isMessageDelayed still answers true for them
    // inside the handlers.
    _delayedMessages.clear();
}
