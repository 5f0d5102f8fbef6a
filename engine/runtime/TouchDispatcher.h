#pragma once

#include <set>
#include <vector>

namespace engine {

class Event;
class Touch;
class TouchDelegate;

// One registration: a delegate with its priority, swallow flag and the touches it holds.
class TargetedTouchHandler {
public:
    TargetedTouchHandler(TouchDelegate* delegate, int priority, bool swallowsTouches)
        : _delegate(delegate), _priority(priority), _swallowsTouches(swallowsTouches) {}

    TouchDelegate* getDelegate() const { return _delegate; }
    int getPriority() const { return _priority; }
    bool isSwallowsTouches() const { return _swallowsTouches; }
    // The touches this handler claimed. Mutable: a layer may move a touch between handlers.
    std::set<Touch*>& getClaimedTouches() { return _claimedTouches; }
    const std::set<Touch*>& getClaimedTouches() const { return _claimedTouches; }
    // True once removed during a dispatch; such a handler is called no more.
    bool isRemoved() const { return _removed; }

private:
    friend class TouchDispatcher;
    TouchDelegate* _delegate;
    int _priority;
    bool _swallowsTouches;
    bool _removed = false;
    std::set<Touch*> _claimedTouches;
};

// Serves targeted handlers in ascending priority, the most recently registered first among
// equals. A handler that answers true on began claims the touch; a swallowing claimer hides it
// from the handlers served after it. Moves, ends and cancels go to the claimers only.
// Registrations and removals made during a dispatch take effect after it (a removed handler is
// not called again in the meantime and gives up its touches at once).
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registers a delegate (not owned). A delegate already registered keeps its first registration.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();

    // The handlers in serving order (removed ones may still be listed during a dispatch).
    const std::vector<TargetedTouchHandler*>& getTargetedHandlers() const { return _handlers; }
    // The live registration of a delegate, or null.
    TargetedTouchHandler* findHandler(TouchDelegate* delegate) const;

    // When off, touches are dropped.
    void setDispatchEvents(bool dispatch) { _dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return _dispatchEvents; }
    bool isDispatching() const { return _dispatching > 0; }

    // Delivers one phase of one touch to the handlers. Ended and cancelled remove the touch
    // from every claimed set.
    void touchBegan(Touch* touch, Event* event = nullptr);
    void touchMoved(Touch* touch, Event* event = nullptr);
    void touchEnded(Touch* touch, Event* event = nullptr);
    void touchCancelled(Touch* touch, Event* event = nullptr);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct PendingChange {
        bool add;
        TouchDelegate* delegate;
        int priority;
        bool swallows;
    };
    void dispatch(Phase phase, Touch* touch, Event* event);
    void insertHandler(TouchDelegate* delegate, int priority, bool swallows);
    void eraseHandler(TouchDelegate* delegate);
    void applyPending();

    std::vector<TargetedTouchHandler*> _handlers;
    std::vector<PendingChange> _pending;
    int _dispatching = 0;
    bool _dispatchEvents = true;
};

} // namespace engine
