#include "engine/runtime/TouchDispatcher.h"

#include <algorithm>

#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDelegate.h"

namespace engine {

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    for (TargetedTouchHandler* handler : _handlers)
        delete handler;
}

TargetedTouchHandler* TouchDispatcher::findHandler(TouchDelegate* delegate) const {
    for (TargetedTouchHandler* handler : _handlers) {
        if (handler->_delegate == delegate && !handler->_removed) return handler;
    }
    return nullptr;
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    if (_dispatching > 0) {
        _pending.push_back(PendingChange{true, delegate, priority, swallowsTouches});
        return;
    }
    insertHandler(delegate, priority, swallowsTouches);
}

void TouchDispatcher::insertHandler(TouchDelegate* delegate, int priority, bool swallows) {
    if (findHandler(delegate)) return;
    // Newest first among equals: before the first handler of the same or a higher priority.
    auto it = std::find_if(_handlers.begin(), _handlers.end(),
                           [priority](const TargetedTouchHandler* h) { return h->_priority >= priority; });
    _handlers.insert(it, new TargetedTouchHandler(delegate, priority, swallows));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (_dispatching > 0) {
        // The delegate may be gone by the end of the dispatch: never call it again, and let
        // no one find its touches.
        for (TargetedTouchHandler* handler : _handlers) {
            if (handler->_delegate == delegate && !handler->_removed) {
                handler->_removed = true;
                handler->_claimedTouches.clear();
            }
        }
        _pending.push_back(PendingChange{false, delegate, 0, false});
        return;
    }
    eraseHandler(delegate);
}

void TouchDispatcher::eraseHandler(TouchDelegate* delegate) {
    for (auto it = _handlers.begin(); it != _handlers.end();) {
        if ((*it)->_delegate == delegate) {
            delete *it;
            it = _handlers.erase(it);
        } else {
            ++it;
        }
    }
}

void TouchDispatcher::removeAllDelegates() {
    if (_dispatching > 0) {
        for (TargetedTouchHandler* handler : _handlers) {
            if (!handler->_removed) {
                handler->_removed = true;
                handler->_claimedTouches.clear();
                _pending.push_back(PendingChange{false, handler->_delegate, 0, false});
            }
        }
        return;
    }
    for (TargetedTouchHandler* handler : _handlers)
        delete handler;
    _handlers.clear();
    _pending.clear();
}

void TouchDispatcher::applyPending() {
    // Registrations removed during the dispatch go first; then the queued changes replay in
    // the order they were made (so an add followed by a removal leaves nothing).
    for (auto it = _handlers.begin(); it != _handlers.end();) {
        if ((*it)->_removed) {
            delete *it;
            it = _handlers.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<PendingChange> pending;
    pending.swap(_pending);
    for (const PendingChange& change : pending) {
        if (change.add) {
            insertHandler(change.delegate, change.priority, change.swallows);
        } else {
            eraseHandler(change.delegate);
        }
    }
}

void TouchDispatcher::touchBegan(Touch* touch, Event* event) {
    dispatch(Phase::Began, touch, event);
}
void TouchDispatcher::touchMoved(Touch* touch, Event* event) {
    dispatch(Phase::Moved, touch, event);
}
void TouchDispatcher::touchEnded(Touch* touch, Event* event) {
    dispatch(Phase::Ended, touch, event);
}
void TouchDispatcher::touchCancelled(Touch* touch, Event* event) {
    dispatch(Phase::Cancelled, touch, event);
}

void TouchDispatcher::dispatch(Phase phase, Touch* touch, Event* event) {
    if (!touch || !_dispatchEvents) return;
    touch->retain();
    ++_dispatching;
    // Handlers are only erased once the outermost dispatch ends, so the list stays valid;
    // handlers added meanwhile are pending, so indices do not move.
    const std::size_t count = _handlers.size();
    for (std::size_t i = 0; i < count && i < _handlers.size(); ++i) {
        TargetedTouchHandler* handler = _handlers[i];
        if (handler->_removed) continue;
        if (phase == Phase::Began) {
            if (handler->_delegate->touchBegan(touch, event)) {
                if (!handler->_removed) handler->_claimedTouches.insert(touch);
                if (handler->_swallowsTouches) break;
            }
            continue;
        }
        if (handler->_claimedTouches.count(touch) == 0) continue;
        if (phase == Phase::Moved) {
            handler->_delegate->touchMoved(touch, event);
            // A handler that gave the touch away during the move hides it no longer.
            if (handler->_swallowsTouches && handler->_claimedTouches.count(touch)) break;
            continue;
        } else {
            handler->_claimedTouches.erase(touch);
            if (phase == Phase::Ended) {
                handler->_delegate->touchEnded(touch, event);
            } else {
                handler->_delegate->touchCancelled(touch, event);
            }
        }
        if (handler->_swallowsTouches) break;
    }
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        // A touch that is over belongs to nobody, even if a handler re-claimed it meanwhile.
        for (TargetedTouchHandler* handler : _handlers)
            handler->_claimedTouches.erase(touch);
    }
    if (--_dispatching == 0) applyPending();
    touch->release();
}

} // namespace engine
