/*
 * Keeps key listeners in a vector that is not erased from while a dispatch walks it. Removal flags
 * an entry, and compact drops flagged entries once _dispatching is back to zero, which also covers
 * a dispatch nested in another.
 */
#include "engine/runtime/KeypadDispatcher.h"

#include <algorithm>

namespace engine {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    // A flagged entry does not count as registered, so a delegate removed and added again during
    // delivery gets a new entry at the end.
    if (!delegate || hasDelegate(delegate)) return;
    _delegates.push_back(Entry{delegate, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    for (Entry& entry : _delegates) {
        if (entry.delegate == delegate) entry.removed = true;
    }
    if (_dispatching == 0) compact();
}

void KeypadDispatcher::removeAllDelegates() {
    for (Entry& entry : _delegates)
        entry.removed = true;
    if (_dispatching == 0) compact();
}

bool KeypadDispatcher::hasDelegate(KeypadDelegate* delegate) const {
    return std::any_of(_delegates.begin(), _delegates.end(),
                       [delegate](const Entry& e) { return e.delegate == delegate && !e.removed; });
}

void KeypadDispatcher::compact() {
    _delegates.erase(
        std::remove_if(_delegates.begin(), _delegates.end(), [](const Entry& e) { return e.removed; }),
        _delegates.end());
}

void KeypadDispatcher::dispatchKey(Key key) {
    ++_dispatching;
    // Delegates added while delivering wait for the next key.
    const std::size_t count = _delegates.size();
    // Walks by index because a delegate added in a callback may reallocate the vector.
    for (std::size_t i = 0; i < count; ++i) {
        if (_delegates[i].removed) continue;
        KeypadDelegate* delegate = _delegates[i].delegate;
        if (key == Key::Back) {
            delegate->keyBackClicked();
        } else {
            delegate->keyMenuClicked();
        }
    }
    if (--_dispatching == 0) compact();
}

} // namespace engine
