/*
 * Keeps one entry per node with running actions, in a list that update walks and in a map the
 * other methods look nodes up in. An entry is filed in both and leaves both together. While update
 * runs, emptied entries stay where they are; a sweep at its end retires them to the spare lists
 * for reuse. An action leaves its entry before it is stopped, so code run by the stop no longer
 * finds it there.
 */
#include "engine/runtime/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Borrowed.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

// Running actions are released without a stop. Spare entries hold no actions, since only emptied
// ones are retired.
ActionManager::~ActionManager() {
    for (Entry* entry : _entries) {
        for (Action* action : entry->actions)
            action->release();
        delete entry;
    }
    for (Entry* entry : _spareEntries)
        delete entry;
}

ActionManager::Entry* ActionManager::newEntry(Node* target, bool paused) {
    Entry* entry = nullptr;
    if (_spareEntries.empty()) {
        entry = new Entry{target, {}, paused};
    } else {
        entry = _spareEntries.back();
        _spareEntries.pop_back();
        entry->target = target;
        entry->actions.clear();
        entry->paused = paused;
    }
    _entries.push_back(entry);
    if (_spareIndexNodes.empty()) {
        _index[target] = entry;
    } else {
        // A node handle taken out of the map lets its key be rewritten, so the insert reuses its
        // allocation. The insert does nothing if the key is already filed, so the target must have
        // no entry yet.
        auto node = std::move(_spareIndexNodes.back());
        _spareIndexNodes.pop_back();
        node.key() = target;
        node.mapped() = entry;
        _index.insert(std::move(node));
    }
    return entry;
}

// The caller takes the entry out of _entries. Unfiling goes by entry->target, so it comes before
// that is cleared.
void ActionManager::retireEntry(Entry* entry) {
    auto found = _index.find(entry->target);
    if (found != _index.end() && found->second == entry) _spareIndexNodes.push_back(_index.extract(found));
    entry->target = nullptr;
    _spareEntries.push_back(entry);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* entry = nullptr;
    auto found = _index.find(target);
    if (found == _index.end()) {
        entry = newEntry(target, paused);
    } else {
        // The paused argument counts only for an entry without actions; a target that already has
        // some keeps its state.
        entry = found->second;
        // An emptied entry kept through an update may now stand for a new node.
        if (entry->actions.empty()) entry->paused = paused;
    }
    // The same action twice on one target is ignored, before it gains a second retain.
    if (std::find(entry->actions.begin(), entry->actions.end(), action) != entry->actions.end()) return;
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::eraseEntryIfEmpty(Entry* entry) {
    // The snapshot in update holds plain Entry pointers. Retiring one mid-walk could hand it to
    // another target through newEntry, so the sweep does it instead.
    if (!entry->actions.empty() || _updating) return;
    _entries.erase(std::find(_entries.begin(), _entries.end(), entry));
    retireEntry(entry);
}

void ActionManager::removeAllActions() {
    // Copied first, as each removal may erase from _entries.
    std::vector<Node*> targets;
    for (Entry* entry : _entries)
        targets.push_back(entry->target);
    for (Node* target : targets)
        removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto found = _index.find(target);
    if (found == _index.end()) return;
    Entry* entry = found->second;
    std::vector<Action*> actions;
    actions.swap(entry->actions);
    for (Action* action : actions) {
        action->stop();
        action->release();
    }
    // A stop may have run code that changed this target's actions; only an entry still filed
    // for it is touched. Its storage goes back so the entry stays allocation-free on reuse.
    auto again = _index.find(target);
    if (again == _index.end() || again->second != entry) return;
    if (entry->actions.empty()) {
        actions.clear();
        entry->actions.swap(actions);
    }
    eraseEntryIfEmpty(entry);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry* entry : _entries) {
        auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
        if (it == entry->actions.end()) continue;
        // The entry lets go first and the release comes last, as it may drop the final reference.
        // The loop must not go on after this, since _entries may have changed under it.
        entry->actions.erase(it);
        action->stop();
        action->release();
        eraseEntryIfEmpty(entry);
        return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    auto found = _index.find(target);
    if (found == _index.end()) return nullptr;
    for (Action* action : found->second->actions) {
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    auto found = _index.find(target);
    return found == _index.end() ? 0 : found->second->actions.size();
}

// A target without an entry is not remembered as paused; the paused argument of its first
// addAction decides.
void ActionManager::pauseTarget(Node* target) {
    auto found = _index.find(target);
    if (found != _index.end()) found->second->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto found = _index.find(target);
    if (found != _index.end()) found->second->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    auto found = _index.find(target);
    return found != _index.end() && found->second->paused;
}

void ActionManager::update(float dt) {
    _updating = true;
    {
        // Walk snapshots: a step may run game code that adds or removes actions and nodes. Their
        // storage is borrowed from the last frame.
        Borrowed<Entry*> entries(_entrySnapshot);
        entries->assign(_entries.begin(), _entries.end());
        Borrowed<Action*> actions(_actionSnapshot);
        for (Entry* entry : *entries) {
            if (entry->paused || entry->actions.empty()) continue;
            // With A, B and C here, if A's step removes B and adds D, the copy still reads A, B,
            // C: B is no longer found in the entry and is skipped, C steps, D waits for the next
            // update. The retains keep B valid until the copy is done with.
            actions->assign(entry->actions.begin(), entry->actions.end());
            for (Action* action : *actions)
                action->retain();
            Node* target = entry->target;
            target->retain();
            for (Action* action : *actions) {
                // Removed by an earlier step, or the target was paused by one.
                if (entry->paused) break;
                auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
                if (it == entry->actions.end()) continue;
                action->step(dt);
                if (action->isDone()) {
                    // Looked up again: the step may have removed the action or moved the vector's
                    // storage, leaving the first iterator stale.
                    it = std::find(entry->actions.begin(), entry->actions.end(), action);
                    if (it != entry->actions.end()) {
                        entry->actions.erase(it);
                        action->stop();
                        action->release();
                    }
                }
            }
            for (Action* action : *actions)
                action->release();
            target->release();
        }
    }
    _updating = false;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if ((*it)->actions.empty()) {
            retireEntry(*it);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
