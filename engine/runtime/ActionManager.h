#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// The running actions, per target in the order they were added. Actions are retained while
// they run; targets are not (a node removes its actions when it goes), except while stepped.
// Actions added or removed during update are safe: an added one first steps on the next
// frame, a removed one is not stepped again.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target (startWithTarget) and keeps it until done or removed.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // Stops and removes one action wherever it runs.
    void removeAction(Action* action);
    // Stops and removes the first action of the target with this tag.
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // Steps every running action of every unpaused target by dt seconds; finished actions are
    // stopped and removed.
    void update(float dt);

private:
    struct Entry {
        Node* target;
        std::vector<Action*> actions; // retained
        bool paused;
    };
    void eraseEntryIfEmpty(Entry* entry);
    // Makes (or reuses) the entry of a target that has none, and files it.
    Entry* newEntry(Node* target, bool paused);
    // Unfiles an entry and keeps it, with its index node, for the next newEntry.
    void retireEntry(Entry* entry);

    std::vector<Entry*> _entries;
    std::unordered_map<Node*, Entry*> _index;
    // Storage for update's snapshots, kept between frames.
    std::vector<Entry*> _entrySnapshot;
    std::vector<Action*> _actionSnapshot;
    // Retired entries and index nodes: nodes that gain and lose actions every frame (a coin's
    // expiry, a floating label) allocate nothing for their bookkeeping once counts are steady.
    std::vector<Entry*> _spareEntries;
    std::vector<std::unordered_map<Node*, Entry*>::node_type> _spareIndexNodes;
    bool _updating = false;
};

} // namespace engine
