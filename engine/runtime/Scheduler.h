#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/base/Ref.h"

namespace engine {

class ActionManager;

// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Per-frame updates and interval timers, advanced once per frame with the fixed frame interval.
//
// Updates run in three lists: negative priorities ascending, then priority 0 in registration
// order, then positive priorities ascending (equal priorities in registration order). After the
// updates the action manager (when one is attached) steps, then the timers run.
//
// A timer is a target plus a method. With interval t and n repeats it fires n + 1 times, the
// first t after scheduling, or after the delay when one is given; the remainder of each
// interval is kept, so intervals that are not multiples of the frame interval do not drift.
// A timer fires at most once per frame. Scheduling a method that is already scheduled only
// changes its interval. Anything scheduled while the scheduler runs waits for the next frame;
// anything unscheduled while it runs is not called again. Targets are not retained, except
// for the duration of each call; a target unschedules itself before it goes (nodes do).
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Advances everything by dt seconds.
    void update(float dt);

    // Steps these actions between the updates and the timers (not owned).
    void setActionManager(ActionManager* actionManager) { _actionManager = actionManager; }

    // Timers. repeat = kRepeatForever for endless; delay in seconds before the first fire.
    void scheduleSelector(SEL_Schedule selector, Ref* target, float interval, unsigned repeat, float delay,
                          bool paused);
    void scheduleSelector(SEL_Schedule selector, Ref* target, float interval, bool paused) {
        scheduleSelector(selector, target, interval, kRepeatForever, 0.f, paused);
    }
    void unscheduleSelector(SEL_Schedule selector, Ref* target);
    bool isScheduled(SEL_Schedule selector, Ref* target) const;

    // Per-frame updates: the method is called with dt every frame (typically &Node::update).
    void scheduleUpdate(SEL_Schedule method, Ref* target, int priority, bool paused);
    // Same, calling target->update(dt) of a node.
    template <class T> void scheduleUpdateForTarget(T* target, int priority, bool paused) {
        scheduleUpdate(schedule_selector(&T::update), target, priority, paused);
    }
    void unscheduleUpdateForTarget(Ref* target);
    bool isUpdateScheduled(Ref* target) const;

    // Timers and update of one target.
    void unscheduleAllForTarget(Ref* target);
    // Everything (tests, reset).
    void unscheduleAll();

    // A paused target keeps its timers and update but none of them runs or accumulates time.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Number of live timers of a target (tests, diagnostics).
    std::size_t timerCount(Ref* target) const;

private:
    struct Timer {
        SEL_Schedule selector;
        float interval;
        unsigned repeat;
        float delay;
        double elapsed;
        unsigned timesExecuted;
        bool useDelay;
        bool dead;
        bool fresh; // scheduled during the current update; waits for the next one
    };
    struct TimerTarget {
        Ref* target;
        std::vector<Timer> timers;
        bool paused;
        bool dead;
    };
    struct UpdateEntry {
        Ref* target;
        SEL_Schedule method;
        int priority;
        bool paused;
        bool dead;
    };

    // Entries live in slabs (deques: a reference stays valid while others are added) and the
    // lists hold their slots; an index by target finds them without a walk, which every node's
    // entry, exit and destruction asks for. Freed slots and index nodes are reused, so nodes that
    // come and go every frame allocate nothing once counts are steady.
    using Slot = std::uint32_t;
    using SlotIndex = std::unordered_map<Ref*, Slot>;

    // The target's update entry that is not dead (in the lists or waiting to join them), or null.
    UpdateEntry* findUpdate(Ref* target);
    const UpdateEntry* findUpdate(Ref* target) const;
    // The target's timers (in the list or waiting to join it), or null.
    TimerTarget* findTimers(Ref* target);
    const TimerTarget* findTimers(Ref* target) const;
    void insertUpdate(Slot slot);
    void runUpdates(const std::vector<Slot>& list, float dt);
    void runTimers(float dt);
    // Joins what was scheduled during the update and erases what died.
    void collectGarbage();
    // Marks an update entry dead and drops it from the index.
    void killUpdate(Slot slot);
    static void indexSlot(SlotIndex& index, std::vector<SlotIndex::node_type>& spare, Ref* target, Slot slot);
    static void unindex(SlotIndex& index, std::vector<SlotIndex::node_type>& spare, Ref* target);

    std::deque<UpdateEntry> _updateSlab;
    std::vector<Slot> _freeUpdateSlots;
    std::deque<TimerTarget> _timerSlab;
    std::vector<Slot> _freeTimerSlots;
    // While the scheduler runs nothing is inserted into or erased from these lists, so their walks
    // need no copy: what is scheduled meanwhile waits in the joining lists (it would not run this
    // frame anyway), what is unscheduled is only marked dead.
    std::vector<Slot> _updatesNeg, _updates0, _updatesPos;
    std::vector<Slot> _timerTargets;
    std::vector<Slot> _joiningUpdates;
    std::vector<Slot> _joiningTimers;
    // Live update entries, and timer entries until they are erased (a dead one may be revived).
    SlotIndex _updateIndex;
    SlotIndex _timerIndex;
    std::vector<SlotIndex::node_type> _spareIndexNodes;
    // Pause requests for targets that have nothing scheduled yet are not kept (as for nodes,
    // which pass their state when they schedule).
    ActionManager* _actionManager = nullptr;
    int _updating = 0; // depth: a callback may run an update of its own
    bool _needsGarbage = false;
};

} // namespace engine
