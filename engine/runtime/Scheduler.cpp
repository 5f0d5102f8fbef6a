#include "engine/runtime/Scheduler.h"

#include <algorithm>

#include "engine/runtime/ActionManager.h"

namespace engine {

namespace {
// Frame intervals are floats; 12 steps of 1/60 must reach an interval of 0.2.
constexpr double kTimeEpsilon = 1e-6;

template <class Entry, class Pred> Entry* findIn(std::vector<Entry>& list, Pred pred) {
    for (Entry& e : list)
        if (pred(e)) return &e;
    return nullptr;
}
} // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

Scheduler::UpdateEntry* Scheduler::findUpdate(Ref* target) {
    auto live = [target](const UpdateEntry& e) { return e.target == target && !e.dead; };
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos, &_joiningUpdates}) {
        if (UpdateEntry* e = findIn(*list, live)) return e;
    }
    return nullptr;
}

const Scheduler::UpdateEntry* Scheduler::findUpdate(Ref* target) const {
    return const_cast<Scheduler*>(this)->findUpdate(target);
}

Scheduler::TimerTarget* Scheduler::findTimers(Ref* target) {
    auto of = [target](const TimerTarget& t) { return t.target == target; };
    if (TimerTarget* t = findIn(_timerTargets, of)) return t;
    return findIn(_joiningTimers, of);
}

const Scheduler::TimerTarget* Scheduler::findTimers(Ref* target) const {
    return const_cast<Scheduler*>(this)->findTimers(target);
}

void Scheduler::scheduleSelector(SEL_Schedule selector, Ref* target, float interval, unsigned repeat,
                                 float delay, bool paused) {
    if (!selector || !target) return;
    TimerTarget* entry = findTimers(target);
    if (!entry) {
        std::vector<TimerTarget>& list = _updating ? _joiningTimers : _timerTargets;
        list.push_back(TimerTarget{target, {}, paused, false});
        entry = &list.back();
    } else if (entry->dead) {
        // Revived within a frame (possibly by a new object at the same address).
        entry->dead = false;
        entry->paused = paused;
    }
    for (Timer& timer : entry->timers) {
        if (timer.selector == selector && !timer.dead) {
            // Already scheduled: only the interval changes.
            timer.interval = interval;
            return;
        }
    }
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
    if (UpdateEntry* existing = findUpdate(target)) {
        if (existing->priority == priority) return;
        // A different priority moves it to its new place, behind the entries already there.
        existing->dead = true;
        _needsGarbage = true;
    }
    const UpdateEntry entry{target, method, priority, paused, false};
    if (_updating) {
        _joiningUpdates.push_back(entry);
    } else {
        insertUpdate(entry);
        collectGarbage();
    }
}

void Scheduler::insertUpdate(const UpdateEntry& entry) {
    auto after = [](int p, const UpdateEntry& e) { return p < e.priority; };
    if (entry.priority < 0) {
        _updatesNeg.insert(std::upper_bound(_updatesNeg.begin(), _updatesNeg.end(), entry.priority, after),
                           entry);
    } else if (entry.priority == 0) {
        _updates0.push_back(entry);
    } else {
        _updatesPos.insert(std::upper_bound(_updatesPos.begin(), _updatesPos.end(), entry.priority, after),
                           entry);
    }
}

void Scheduler::unscheduleUpdateForTarget(Ref* target) {
    UpdateEntry* entry = findUpdate(target);
    if (!entry) return;
    entry->dead = true;
    _needsGarbage = true;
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
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos, &_joiningUpdates}) {
        for (UpdateEntry& e : *list)
            e.dead = true;
    }
    for (auto* list : {&_timerTargets, &_joiningTimers}) {
        for (TimerTarget& t : *list) {
            t.dead = true;
            for (Timer& timer : t.timers)
                timer.dead = true;
        }
    }
    _needsGarbage = true;
    if (!_updating) collectGarbage();
}

void Scheduler::pauseTarget(Ref* target) {
    if (UpdateEntry* u = findUpdate(target)) u->paused = true;
    if (TimerTarget* t = findTimers(target)) t->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (UpdateEntry* u = findUpdate(target)) u->paused = false;
    if (TimerTarget* t = findTimers(target)) t->paused = false;
}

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
    if (--_updating > 0) return;
    collectGarbage();
    // What was scheduled during this frame takes part from the next one.
    for (TimerTarget& t : _timerTargets) {
        for (Timer& timer : t.timers)
            timer.fresh = false;
    }
}

void Scheduler::runUpdates(std::vector<UpdateEntry>& list, float dt) {
    // By index: the list neither grows nor shrinks while the scheduler runs.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const UpdateEntry& entry = list[i];
        if (entry.dead || entry.paused) continue;
        Ref* target = entry.target;
        const SEL_Schedule method = entry.method;
        target->retain();
        (target->*method)(dt);
        target->release();
    }
}

void Scheduler::runTimers(float dt) {
    for (std::size_t k = 0; k < _timerTargets.size(); ++k) {
        TimerTarget& entry = _timerTargets[k];
        if (entry.dead || entry.paused) continue;
        // Timers added meanwhile are fresh and skipped; by index, since one may be appended (and
        // move the others) during a call.
        for (std::size_t i = 0; i < entry.timers.size(); ++i) {
            if (entry.dead || entry.paused) break;
            Timer& timer = entry.timers[i];
            if (timer.dead || timer.fresh) continue;
            timer.elapsed += dt;
            double due = timer.useDelay ? timer.delay : timer.interval;
            if (timer.elapsed + kTimeEpsilon < due) continue;
            timer.elapsed -= due;
            if (timer.elapsed < 0.0) timer.elapsed = 0.0;
            timer.useDelay = false;
            // At most one fire per frame: an interval shorter than the frame does not pile up.
            if (timer.elapsed > timer.interval + kTimeEpsilon) timer.elapsed = 0.0;
            ++timer.timesExecuted;
            bool last = timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat;
            if (last) timer.dead = true;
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
    for (UpdateEntry& e : _joiningUpdates)
        if (!e.dead) insertUpdate(e);
    _joiningUpdates.clear();
    for (TimerTarget& t : _joiningTimers)
        _timerTargets.push_back(std::move(t));
    _joiningTimers.clear();
    if (!_needsGarbage) return;
    _needsGarbage = false;
    auto dead = [](const UpdateEntry& e) { return e.dead; };
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    for (auto it = _timerTargets.begin(); it != _timerTargets.end();) {
        it->timers.erase(
            std::remove_if(it->timers.begin(), it->timers.end(), [](const Timer& t) { return t.dead; }),
            it->timers.end());
        if (it->timers.empty()) {
            it = _timerTargets.erase(it);
        } else {
            it->dead = false;
            ++it;
        }
    }
}

} // namespace engine
