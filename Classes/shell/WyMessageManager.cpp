/*
 * Delivers numbered messages by direct calls, so postMessage returns after its handlers have run.
 * Handlers may post, subscribe and unsubscribe themselves; a depth counter tells whether a post is
 * running, and changes made then wait in two side lists. The outermost post applies queued
 * removals before its walk and queued additions after it. Delayed messages sit in a separate list
 * until flushDelayedMessage sends them through the same path.
 */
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

bool WyMessageManager::init() {
    return true;
}

void WyMessageManager::insertObserver(const MessageHandler& h) {
    _observers[h.msgId].push_back(h);
}

bool WyMessageManager::eraseFirst(const MessageHandler& h) {
    auto it = _observers.find(h.msgId);
    if (it == _observers.end()) return false;
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), h);
    if (found == list.end()) return false;
    list.erase(found);
    // A list is dropped once empty, so an id present in the map has at least one handler.
    if (list.empty()) _observers.erase(it);
    return true;
}

bool WyMessageManager::isQueuedForRemoval(const MessageHandler& h) const {
    return std::find(_removalQueue.begin(), _removalQueue.end(), h) != _removalQueue.end();
}

void WyMessageManager::registerObserver(int id, engine::Ref* target, engine::SEL_CallFuncN method) {
    MessageHandler h{id, target, method};
    if (_dispatchDepth > 0) {
        // Waits even when made inside a nested post, and is added only when the outermost one
        // ends.
        _pendingAdditions.push_back(h);
    } else {
        insertObserver(h);
    }
}

void WyMessageManager::unregisterObserver(int id, engine::Ref* target, engine::SEL_CallFuncN method) {
    MessageHandler h{id, target, method};
    if (_dispatchDepth > 0) {
        _removalQueue.push_back(h);
    } else {
        eraseFirst(h);
    }
}

void WyMessageManager::removeAllObserversForTarget(engine::Ref* target) {
    if (!target) return;
    auto ofTarget = [target](const MessageHandler& h) { return h.target == target; };
    // Subscriptions still waiting to become active go at once in every case.
    _pendingAdditions.erase(std::remove_if(_pendingAdditions.begin(), _pendingAdditions.end(), ofTarget),
                            _pendingAdditions.end());
    if (_dispatchDepth > 0) {
        // The running walk must not change under it: queue each subscription, which also stops it now.
        for (const auto& entry : _observers) {
            // One request per subscription, duplicates included, because eraseFirst takes out a
            // single entry for each request.
            for (const MessageHandler& h : entry.second) {
                if (h.target == target) _removalQueue.push_back(h);
            }
        }
        return;
    }
    for (auto it = _observers.begin(); it != _observers.end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), ofTarget), list.end());
        // Erasing from the map yields the next valid iterator, so the walk can go on after
        // dropping an empty list.
        it = list.empty() ? _observers.erase(it) : std::next(it);
    }
}

bool WyMessageManager::isObserving(int id, engine::Ref* target, engine::SEL_CallFuncN method) const {
    MessageHandler h{id, target, method};
    auto it = _observers.find(id);
    if (it == _observers.end()) return false;
    if (std::find(it->second.begin(), it->second.end(), h) == it->second.end()) return false;
    // A subscription still waiting in the pending additions also counts as not observing, since
    // only the active lists are searched.
    return !isQueuedForRemoval(h);
}

void WyMessageManager::postMessage(int id, engine::Ref* argument) {
    ++_dispatchDepth;
    // Only the outermost post may empty the queue. If a nested one did, the outer walk, which
    // works on a copy, would no longer see the requests and would call handlers already
    // unsubscribed.
    if (_dispatchDepth == 1) {
        for (const MessageHandler& request : _removalQueue)
            eraseFirst(request);
        _removalQueue.clear();
    }

    // A plain look-up, so posting an id without subscribers adds no empty entry to the map.
    auto it = _observers.find(id);
    if (it != _observers.end()) {
        // Walk a copy: the subscriptions of this post are fixed when it starts.
        std::vector<MessageHandler> handlers = it->second;
        for (const MessageHandler& h : handlers) {
            // Checked before each call, as an earlier handler may have queued a later one: with A,
            // B, C, if A unsubscribes C, B is still called and C is skipped.
            if (isQueuedForRemoval(h)) continue;
            if (h.target && h.method) (h.target->*h.method)(argument);
        }
    }

    // A nested post leaves the additions to the outermost one.
    if (_dispatchDepth > 1) {
        --_dispatchDepth;
        return;
    }
    std::vector<MessageHandler> additions;
    additions.swap(_pendingAdditions);
    for (const MessageHandler& h : additions)
        insertObserver(h);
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
