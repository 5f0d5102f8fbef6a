/*
 * Runs per-frame methods and interval timers for targets whose entries sit in slabs and are found
 * through an index from target to slot. update drives one frame: updates by priority group,
 * attached actions, timers, then clean-up. While the depth counter _updating is above zero,
 * scheduling puts new slots in joining lists and unscheduling only sets dead flags, so a callback
 * can change the schedule without disturbing the walk that called it. collectGarbage then merges
 * the joining lists, drops what died and recycles the slots; outside an update, the unscheduling
 * calls run it at once.
 */
#include "engine/runtime/Scheduler.h"

#include <algorithm>

#include "engine/runtime/ActionManager.h"

namespace engine {

namespace {
// Frame intervals are floats; 12 steps of 1/60 must reach an interval of 0.2.
constexpr double kTimeEpsilon = 1e-6;

// A free slot of a slab, or a new one at its end.
template <class Entry> std::uint32_t takeSlot(std::deque<Entry>& slab, std::vector<std::uint32_t>& free) {
    // The most recently freed slot is reused first and still holds its old contents, so the caller
    // must overwrite the fields. Growth happens at the deque's end, which keeps references to
    // existing entries valid.
    if (free.empty()) {
        slab.emplace_back();
        return static_cast<std::uint32_t>(slab.size() - 1);
    }
    const std::uint32_t slot = free.back();
    free.pop_back();
    return slot;
}
} // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

// The target must not be in this index yet: inserting a spare node for a key already present would
// leave the old slot in place.
void Scheduler::indexSlot(SlotIndex& index, std::vector<SlotIndex::node_type>& spare, Ref* target,
                          Slot slot) {
    if (spare.empty()) {
        index[target] = slot;
        return;
    }
    SlotIndex::node_type node = std::move(spare.back());
    spare.pop_back();
    // A key can be rewritten only while its node is outside a map, which is why unindex extracts
    // nodes instead of erasing them. Both indexes have the same node type, so one spare pool
    // serves them.
    node.key() = target;
    node.mapped() = slot;
    index.insert(std::move(node));
}

void Scheduler::unindex(SlotIndex& index, std::vector<SlotIndex::node_type>& spare, Ref* target) {
    auto found = index.find(target);
    if (found != index.end()) spare.push_back(index.extract(found));
}

Scheduler::UpdateEntry* Scheduler::findUpdate(Ref* target) {
    auto found = _updateIndex.find(target);
    return found == _updateIndex.end() ? nullptr : &_updateSlab[found->second];
}

const Scheduler::UpdateEntry* Scheduler::findUpdate(Ref* target) const {
    return const_cast<Scheduler*>(this)->findUpdate(target);
}

Scheduler::TimerTarget* Scheduler::findTimers(Ref* target) {
    auto found = _timerIndex.find(target);
    return found == _timerIndex.end() ? nullptr : &_timerSlab[found->second];
}

const Scheduler::TimerTarget* Scheduler::findTimers(Ref* target) const {
    return const_cast<Scheduler*>(this)->findTimers(target);
}

void Scheduler::killUpdate(Slot slot) {
    UpdateEntry& entry = _updateSlab[slot];
    // A dead entry has already left the index, and its target may have been scheduled again under
    // another slot. Going on would unindex that newer entry.
    if (entry.dead) return;
    entry.dead = true;
    // Leaving the index now, not at clean-up, lets the same target be scheduled again within the
    // frame as a new entry.
    unindex(_updateIndex, _spareIndexNodes, entry.target);
    _needsGarbage = true;
}

void Scheduler::scheduleSelector(SEL_Schedule selector, Ref* target, float interval, unsigned repeat,
                                 float delay, bool paused) {
    if (!selector || !target) return;
    // This finds dead entries too, since a timer target stays indexed until it is erased. The
    // paused argument applies to a new or revived entry; a live one keeps its own state.
    TimerTarget* entry = findTimers(target);
    if (!entry) {
        const Slot slot = takeSlot(_timerSlab, _freeTimerSlots);
        entry = &_timerSlab[slot];
        // A reused slot keeps its list's storage.
        entry->target = target;
        entry->timers.clear();
        entry->paused = paused;
        entry->dead = false;
        (_updating ? _joiningTimers : _timerTargets).push_back(slot);
        indexSlot(_timerIndex, _spareIndexNodes, target, slot);
    } else if (entry->dead) {
        // Revived within a frame (possibly by a new object at the same address).
        entry->dead = false;
        entry->paused = paused;
    }
    // Timers that died earlier in the frame may still be listed and are passed over, so their
    // method gets a new timer starting at zero. A live match keeps its elapsed time, repeat count
    // and delay.
    for (Timer& timer : entry->timers) {
        if (timer.selector == selector && !timer.dead) {
            // Already scheduled: only the interval changes.
            timer.interval = interval;
            return;
        }
    }
    // The last field marks the timer fresh during an update. Without it, a timer appended to the
    // target now being walked would be reached in the same frame.
    entry->timers.push_back(
        Timer{selector, interval, repeat, delay, 0.0, 0u, delay > 0.f, false, _updating > 0});
}

void Scheduler::unscheduleSelector(SEL_Schedule selector, Ref* target) {
    TimerTarget* entry = findTimers(target);
    if (!entry) return;
    for (Timer& timer : entry->timers) {
        if (timer.selector == selector) timer.dead = true;
    }
    _needsGarbage = true;
    if (!_updating) collectGarbage();
}

bool Scheduler::isScheduled(SEL_Schedule selector, Ref* target) const {
    const TimerTarget* entry = findTimers(target);
    if (!entry) return false;
    return std::any_of(entry->timers.begin(), entry->timers.end(),
                       [selector](const Timer& t) { return t.selector == selector && !t.dead; });
}

std::size_t Scheduler::timerCount(Ref* target) const {
    const TimerTarget* entry = findTimers(target);
    if (!entry) return 0;
    return static_cast<std::size_t>(
        std::count_if(entry->timers.begin(), entry->timers.end(), [](const Timer& t) { return !t.dead; }));
}

void Scheduler::scheduleUpdate(SEL_Schedule method, Ref* target, int priority, bool paused) {
    if (!method || !target) return;
    auto found = _updateIndex.find(target);
    // With an unchanged priority the existing entry stays as it is, including its method and pause
    // state.
    if (found != _updateIndex.end()) {
        if (_updateSlab[found->second].priority == priority) return;
        // A different priority moves it to its new place, behind the entries already there.
        killUpdate(found->second);
    }
    // A slot killed just above is not free yet, as collectGarbage has still to release it, so the
    // new entry cannot overwrite one that a list still refers to.
    const Slot slot = takeSlot(_updateSlab, _freeUpdateSlots);
    _updateSlab[slot] = UpdateEntry{target, method, priority, paused, false};
    indexSlot(_updateIndex, _spareIndexNodes, target, slot);
    if (_updating) {
        _joiningUpdates.push_back(slot);
    } else {
        insertUpdate(slot);
        collectGarbage();
    }
}

void Scheduler::insertUpdate(Slot slot) {
    const int priority = _updateSlab[slot].priority;
    // Finds the first entry with a greater priority: 5 going into 1, 5, 5, 9 lands just before the
    // 9, behind its equals.
    auto after = [this](int p, Slot s) { return p < _updateSlab[s].priority; };
    if (priority < 0) {
        _updatesNeg.insert(std::upper_bound(_updatesNeg.begin(), _updatesNeg.end(), priority, after), slot);
    } else if (priority == 0) {
        _updates0.push_back(slot);
    } else {
        _updatesPos.insert(std::upper_bound(_updatesPos.begin(), _updatesPos.end(), priority, after), slot);
    }
}

void Scheduler::unscheduleUpdateForTarget(Ref* target) {
    auto found = _updateIndex.find(target);
    if (found == _updateIndex.end()) return;
    killUpdate(found->second);
    if (!_updating) collectGarbage();
}

bool Scheduler::isUpdateScheduled(Ref* target) const {
    return findUpdate(target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    unscheduleUpdateForTarget(target);
    TimerTarget* entry = findTimers(target);
    if (!entry) return;
    for (Timer& timer : entry->timers)
        timer.dead = true;
    entry->dead = true;
    _needsGarbage = true;
    if (!_updating) collectGarbage();
}

void Scheduler::unscheduleAll() {
    // killUpdate leaves the lists themselves alone, so they can be walked here. The joining lists
    // are included so that entries scheduled earlier in a running frame die too.
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos, &_joiningUpdates}) {
        for (Slot slot : *list)
            killUpdate(slot);
    }
    for (auto* list : {&_timerTargets, &_joiningTimers}) {
        for (Slot slot : *list) {
            TimerTarget& t = _timerSlab[slot];
            t.dead = true;
            for (Timer& timer : t.timers)
                timer.dead = true;
        }
    }
    _needsGarbage = true;
    if (!_updating) collectGarbage();
}

// Works in the middle of a frame as well, because the walks test the flag before making a call.
void Scheduler::pauseTarget(Ref* target) {
    if (UpdateEntry* u = findUpdate(target)) u->paused = true;
    if (TimerTarget* t = findTimers(target)) t->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (UpdateEntry* u = findUpdate(target)) u->paused = false;
    if (TimerTarget* t = findTimers(target)) t->paused = false;
}

// When a target has both kinds of entry, the timer entry's flag is the one reported.
bool Scheduler::isTargetPaused(Ref* target) const {
    if (const TimerTarget* t = findTimers(target)) return t->paused;
    if (const UpdateEntry* u = findUpdate(target)) return u->paused;
    return false;
}

void Scheduler::update(float dt) {
    ++_updating;
    runUpdates(_updatesNeg, dt);
    runUpdates(_updates0, dt);
    runUpdates(_updatesPos, dt);
    if (_actionManager) _actionManager->update(dt);
    runTimers(dt);
    // A nested update stops here, because an outer walk is still indexing the lists and merging or
    // erasing would shift them.
    if (--_updating > 0) return;
    collectGarbage();
    // What was scheduled during this frame takes part from the next one.
    for (Slot slot : _timerTargets) {
        for (Timer& timer : _timerSlab[slot].timers)
            timer.fresh = false;
    }
}

void Scheduler::runUpdates(const std::vector<Slot>& list, float dt) {
    // By index: the list neither grows nor shrinks while the scheduler runs.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const UpdateEntry& entry = _updateSlab[list[i]];
        if (entry.dead || entry.paused) continue;
        Ref* target = entry.target;
        const SEL_Schedule method = entry.method;
        // The method may drop the last outside reference to its own target; this one keeps the
        // object alive until the call returns.
        target->retain();
        (target->*method)(dt);
        target->release();
    }
}

void Scheduler::runTimers(float dt) {
    for (std::size_t k = 0; k < _timerTargets.size(); ++k) {
        TimerTarget& entry = _timerSlab[_timerTargets[k]];
        if (entry.dead || entry.paused) continue;
        // Timers added meanwhile are fresh and skipped; by index, since one may be appended (and
        // move the others) during a call.
        for (std::size_t i = 0; i < entry.timers.size(); ++i) {
            // Tested again before each timer, since the previous callback may have paused or
            // unscheduled this target.
            if (entry.dead || entry.paused) break;
            Timer& timer = entry.timers[i];
            if (timer.dead || timer.fresh) continue;
            timer.elapsed += dt;
            // With an interval of 0.05 and dt of 0.02, elapsed reaches 0.06 on the third frame,
            // fires and keeps 0.01; the next fire comes two frames later, at 0.05.
            double due = timer.useDelay ? timer.delay : timer.interval;
            if (timer.elapsed + kTimeEpsilon < due) continue;
            timer.elapsed -= due;
            // The tolerance can let a timer fire slightly early, which would otherwise leave a
            // tiny negative remainder.
            if (timer.elapsed < 0.0) timer.elapsed = 0.0;
            timer.useDelay = false;
            // At most one fire per frame: an interval shorter than the frame does not pile up.
            if (timer.elapsed > timer.interval + kTimeEpsilon) timer.elapsed = 0.0;
            ++timer.timesExecuted;
            // A repeat of 2 ends on the third fire, when timesExecuted becomes 3.
            bool last = timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat;
            // Set before the call, so a callback that schedules its own method again gets a new
            // timer instead of altering this finished one.
            if (last) timer.dead = true;
            // Copied because the callback may add a timer and make the vector reallocate, after
            // which timer must not be touched. entry stays valid, as it lives in a deque. The
            // method receives the time that was due, or dt when that is zero.
            const SEL_Schedule selector = timer.selector;
            Ref* target = entry.target;
            target->retain();
            (target->*selector)(due > 0.0 ? static_cast<float>(due) : dt);
            target->release();
            if (last) _needsGarbage = true;
        }
    }
}

void Scheduler::collectGarbage() {
    for (Slot slot : _joiningUpdates) {
        if (_updateSlab[slot].dead) {
            _freeUpdateSlots.push_back(slot);
        } else {
            insertUpdate(slot);
        }
    }
    _joiningUpdates.clear();
    // Joined before the sweep below, so targets that died while waiting are erased in the same
    // pass.
    _timerTargets.insert(_timerTargets.end(), _joiningTimers.begin(), _joiningTimers.end());
    _joiningTimers.clear();
    if (!_needsGarbage) return;
    _needsGarbage = false;
    // The predicate also frees the slot, which works because remove_if tests each element exactly
    // once.
    auto dead = [this](Slot slot) {
        if (!_updateSlab[slot].dead) return false;
        _freeUpdateSlots.push_back(slot);
        return true;
    };
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    // One live timer is enough to keep the target's entry. When none is left, the entry goes, and
    // its pause state with it.
    auto emptied = [this](Slot slot) {
        TimerTarget& t = _timerSlab[slot];
        t.timers.erase(
            std::remove_if(t.timers.begin(), t.timers.end(), [](const Timer& x) { return x.dead; }),
            t.timers.end());
        if (!t.timers.empty()) {
            t.dead = false;
            return false;
        }
        // Must come before target is cleared, as the index is searched by that pointer.
        unindex(_timerIndex, _spareIndexNodes, t.target);
        t.target = nullptr;
        _freeTimerSlots.push_back(slot);
        return true;
    };
    _timerTargets.erase(std::remove_if(_timerTargets.begin(), _timerTargets.end(), emptied),
                        _timerTargets.end());
}

} // namespace engine
