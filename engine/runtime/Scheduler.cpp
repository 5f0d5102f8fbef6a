/*
 * Runs per-frame updates, actions and interval timers from lists of heap-allocated entries, with
 * hash maps from target to entry for quick lookup. Removing something only sets a dead flag, and
 * adding during update sets a fresh flag; the run loops skip both. collectGarbage takes dead
 * entries out, and it runs only while no update is in progress, so pointers in the per-frame
 * snapshots stay valid. The maps use target addresses as keys, so a target must unschedule itself
 * before it is destroyed.
 */
#include "engine/runtime/Scheduler.h"

#include <algorithm>

#include "engine/runtime/ActionManager.h"

namespace engine {

namespace {
// Frame intervals are floats; 12 steps of 1/60 must reach an interval of 0.2.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

Scheduler::Scheduler() = default;

// An update entry sits either in one of the three lists or among the spares, so each is deleted
// once. Targets are not touched.
Scheduler::~Scheduler() {
    for (UpdateEntry* e : _updatesNeg)
        delete e;
    for (UpdateEntry* e : _updates0)
        delete e;
    for (UpdateEntry* e : _updatesPos)
        delete e;
    for (UpdateEntry* e : _spareEntries)
        delete e;
    for (TimerTarget* t : _timerTargets) {
        for (Timer* timer : t->timers)
            delete timer;
        delete t;
    }
}

void Scheduler::scheduleSelector(SEL_Schedule selector, Ref* target, float interval, unsigned repeat,
                                 float delay, bool paused) {
    if (!selector || !target) return;
    TimerTarget* entry = nullptr;
    auto found = _timerIndex.find(target);
    if (found == _timerIndex.end()) {
        entry = new TimerTarget{target, {}, paused, false};
        _timerTargets.push_back(entry);
        _timerIndex[target] = entry;
    } else {
        // For a target that is already known and alive, the paused argument is ignored and its
        // current pause state stays.
        entry = found->second;
        if (entry->dead) {
            // Revived within a frame (possibly by a new object at the same address).
            entry->dead = false;
            entry->paused = paused;
        }
    }
    for (Timer* timer : entry->timers) {
        // Dead timers do not match, so a method unscheduled and scheduled again within one frame
        // gets a new timer. On a match the elapsed time is kept and the repeat and delay arguments
        // are ignored.
        if (timer->selector == selector && !timer->dead) {
            // Already scheduled: only the interval changes.
            timer->interval = interval;
            return;
        }
    }
    // Timers are separate heap objects, so growing this vector during runTimers does not move the
    // one being fired. A delay of zero or less means the first wait is the interval.
    entry->timers.push_back(
        new Timer{selector, interval, repeat, delay, 0.0, 0u, delay > 0.f, false, _updating});
}

void Scheduler::unscheduleSelector(SEL_Schedule selector, Ref* target) {
    auto found = _timerIndex.find(target);
    if (found == _timerIndex.end()) return;
    for (Timer* timer : found->second->timers) {
        if (timer->selector == selector) timer->dead = true;
    }
    // During an update the timer stays in its list, flagged, until the update ends.
    _needsGarbage = true;
    if (!_updating) collectGarbage();
}

bool Scheduler::isScheduled(SEL_Schedule selector, Ref* target) const {
    auto found = _timerIndex.find(target);
    if (found == _timerIndex.end()) return false;
    for (const Timer* timer : found->second->timers) {
        if (timer->selector == selector && !timer->dead) return true;
    }
    return false;
}

std::size_t Scheduler::timerCount(Ref* target) const {
    auto found = _timerIndex.find(target);
    if (found == _timerIndex.end()) return 0;
    // Dead timers can still be in the list while an update runs, so they are left out of the
    // count.
    return static_cast<std::size_t>(std::count_if(found->second->timers.begin(), found->second->timers.end(),
                                                  [](const Timer* t) { return !t->dead; }));
}

void Scheduler::scheduleUpdate(SEL_Schedule method, Ref* target, int priority, bool paused) {
    if (!method || !target) return;
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end()) {
        UpdateEntry* existing = found->second;
        // With an unchanged priority the call does nothing: the method and paused arguments are
        // not applied.
        if (!existing->dead && existing->priority == priority) return;
        // A different priority (or a revived entry) moves it to its new place.
        existing->dead = true;
        // The old entry stays in its list until collection, but the index must be free for the new
        // one.
        unindexUpdate(found);
        _needsGarbage = true;
    }
    UpdateEntry* entry = nullptr;
    if (_spareEntries.empty()) {
        entry = new UpdateEntry{target, method, priority, paused, false, _updating};
    } else {
        entry = _spareEntries.back();
        _spareEntries.pop_back();
        *entry = UpdateEntry{target, method, priority, paused, false, _updating};
    }
    indexUpdate(target, entry);
    if (priority < 0) {
        // upper_bound places the entry behind its equals, which keeps registration order. In -5,
        // -2, -2 a new -2 goes last and a new -3 goes right after -5. Flagged entries keep their
        // priority, so the list stays sorted.
        auto it = std::upper_bound(_updatesNeg.begin(), _updatesNeg.end(), priority,
                                   [](int p, const UpdateEntry* e) { return p < e->priority; });
        _updatesNeg.insert(it, entry);
    } else if (priority == 0) {
        _updates0.push_back(entry);
    } else {
        auto it = std::upper_bound(_updatesPos.begin(), _updatesPos.end(), priority,
                                   [](int p, const UpdateEntry* e) { return p < e->priority; });
        _updatesPos.insert(it, entry);
    }
    if (!_updating) collectGarbage();
}

void Scheduler::unscheduleUpdateForTarget(Ref* target) {
    auto found = _updateIndex.find(target);
    if (found == _updateIndex.end()) return;
    found->second->dead = true;
    // Leaves the index at once, so isUpdateScheduled answers false and the target can be scheduled
    // again even within the same frame.
    unindexUpdate(found);
    _needsGarbage = true;
    if (!_updating) collectGarbage();
}

void Scheduler::indexUpdate(Ref* target, UpdateEntry* entry) {
    if (_spareIndexNodes.empty()) {
        _updateIndex[target] = entry;
        return;
    }
    // A node extracted from the map keeps its allocation, and its key may be rewritten while it is
    // outside. The target must not be indexed at this point, because insert does not overwrite an
    // existing key.
    auto node = std::move(_spareIndexNodes.back());
    _spareIndexNodes.pop_back();
    node.key() = target;
    node.mapped() = entry;
    _updateIndex.insert(std::move(node));
}

void Scheduler::unindexUpdate(std::unordered_map<Ref*, UpdateEntry*>::iterator found) {
    _spareIndexNodes.push_back(_updateIndex.extract(found));
}

bool Scheduler::isUpdateScheduled(Ref* target) const {
    return _updateIndex.count(target) != 0;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    // Comes before the timer lookup because it may collect garbage, which can erase timer index
    // entries and invalidate an iterator.
    unscheduleUpdateForTarget(target);
    auto found = _timerIndex.find(target);
    if (found == _timerIndex.end()) return;
    for (Timer* timer : found->second->timers)
        timer->dead = true;
    // Makes runTimers leave this target's loop even when the call comes from one of its own
    // timers.
    found->second->dead = true;
    _needsGarbage = true;
    if (!_updating) collectGarbage();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos}) {
        for (UpdateEntry* e : *list)
            e->dead = true;
    }
    // Only the update index is cleared here. The timer index stays until collectGarbage, so that a
    // target scheduled again during this frame finds its entry and revives it.
    _updateIndex.clear();
    for (TimerTarget* t : _timerTargets) {
        t->dead = true;
        for (Timer* timer : t->timers)
            timer->dead = true;
    }
    _needsGarbage = true;
    if (!_updating) collectGarbage();
}

void Scheduler::pauseTarget(Ref* target) {
    auto u = _updateIndex.find(target);
    if (u != _updateIndex.end()) u->second->paused = true;
    auto t = _timerIndex.find(target);
    if (t != _timerIndex.end()) t->second->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto u = _updateIndex.find(target);
    if (u != _updateIndex.end()) u->second->paused = false;
    auto t = _timerIndex.find(target);
    if (t != _timerIndex.end()) t->second->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    auto t = _timerIndex.find(target);
    // The timer entry decides when a target has both timers and an update.
    if (t != _timerIndex.end()) return t->second->paused;
    auto u = _updateIndex.find(target);
    if (u != _updateIndex.end()) return u->second->paused;
    return false;
}

void Scheduler::update(float dt) {
    // While this is set, new entries start out fresh and collection is put off.
    _updating = true;
    runUpdates(_updatesNeg, dt);
    runUpdates(_updates0, dt);
    runUpdates(_updatesPos, dt);
    if (_actionManager) _actionManager->update(dt);
    runTimers(dt);
    // No target code runs after this point, so the lists can be changed.
    _updating = false;
    // What was scheduled during this frame takes part from the next one.
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos}) {
        for (UpdateEntry* e : *list)
            e->fresh = false;
    }
    for (TimerTarget* t : _timerTargets) {
        for (Timer* timer : t->timers)
            timer->fresh = false;
    }
    collectGarbage();
}

void Scheduler::runUpdates(std::vector<UpdateEntry*>& list, float dt) {
    // Entries are only erased outside update and new ones are fresh, so indices stay valid
    // even though insertions can move them: walk a snapshot.
    // The snapshot borrows the last frame's storage (a nested run would find none and make its own).
    std::vector<UpdateEntry*> snapshot;
    snapshot.swap(_updateSnapshot);
    snapshot.assign(list.begin(), list.end());
    for (UpdateEntry* entry : snapshot) {
        // Flags are read just before each call, so an earlier callback that unschedules or pauses
        // a later target takes effect in the same frame.
        if (entry->dead || entry->paused || entry->fresh) continue;
        Ref* target = entry->target;
        // Keeps the target alive if its own callback drops the last other reference.
        target->retain();
        (target->*(entry->method))(dt);
        target->release();
    }
    snapshot.clear();
    snapshot.swap(_updateSnapshot);
}

void Scheduler::runTimers(float dt) {
    std::vector<TimerTarget*> targets;
    targets.swap(_timerSnapshot);
    targets.assign(_timerTargets.begin(), _timerTargets.end());
    for (TimerTarget* entry : targets) {
        if (entry->dead || entry->paused) continue;
        // Timers added meanwhile are fresh and skipped; index-based so appends are safe.
        for (std::size_t i = 0; i < entry->timers.size(); ++i) {
            // Checked for each timer, since the previous callback may have paused or unscheduled
            // this target.
            if (entry->dead || entry->paused) break;
            Timer* timer = entry->timers[i];
            if (timer->dead || timer->fresh) continue;
            timer->elapsed += dt;
            // The delay replaces the interval for the first fire only.
            double due = timer->useDelay ? timer->delay : timer->interval;
            if (timer->elapsed + kTimeEpsilon < due) continue;
            // Keeps the overshoot. With interval 0.25 and dt 0.1 the timer fires on frame 3 with
            // 0.05 left over, then on frame 5.
            timer->elapsed -= due;
            if (timer->elapsed < 0.0) timer->elapsed = 0.0;
            timer->useDelay = false;
            // At most one fire per frame: an interval shorter than the frame does not pile up.
            if (timer->elapsed > timer->interval + kTimeEpsilon) timer->elapsed = 0.0;
            ++timer->timesExecuted;
            // The count already includes this fire, so repeat 0 fires once and repeat 2 ends on
            // the third.
            bool last = timer->repeat != kRepeatForever && timer->timesExecuted > timer->repeat;
            // Marked before the call, so the callback sees the timer as finished and can schedule
            // the same method afresh.
            if (last) timer->dead = true;
            // The callback receives the nominal wait, not the time that really passed; a zero wait
            // passes dt instead.
            Ref* target = entry->target;
            target->retain();
            (target->*(timer->selector))(due > 0.0 ? static_cast<float>(due) : dt);
            target->release();
            if (last) _needsGarbage = true;
        }
    }
    targets.clear();
    targets.swap(_timerSnapshot);
}

void Scheduler::collectGarbage() {
    if (!_needsGarbage) return;
    _needsGarbage = false;
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos}) {
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [this](UpdateEntry* e) {
                                       if (!e->dead) return false;
                                       // Update entries are recycled, while dead timers are
                                       // deleted. Both predicates have side effects, which works
                                       // because remove_if applies its predicate exactly once per
                                       // element.
                                       _spareEntries.push_back(e);
                                       return true;
                                   }),
                    list->end());
    }
    for (auto it = _timerTargets.begin(); it != _timerTargets.end();) {
        TimerTarget* t = *it;
        t->timers.erase(std::remove_if(t->timers.begin(), t->timers.end(),
                                       [](Timer* timer) {
                                           if (!timer->dead) return false;
                                           delete timer;
                                           return true;
                                       }),
                        t->timers.end());
        // A target without timers is forgotten along with its pause state. Its address serves only
        // as a key here and is not dereferenced.
        if (t->timers.empty()) {
            _timerIndex.erase(t->target);
            delete t;
            it = _timerTargets.erase(it);
        } else {
            t->dead = false;
            ++it;
        }
    }
}

} // namespace engine
