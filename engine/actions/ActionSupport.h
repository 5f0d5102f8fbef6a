#pragma once

#include "engine/base/Ref.h"

namespace engine {

// Finishes a two-phase factory: hands an initialised action to the autorelease pool, or
// deletes it and answers null when its init failed.
template <class T> T* autoreleasedOrNull(T* action, bool initialised) {
    if (initialised) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

// Keeps an action alive across a step in which a callback may remove it from its manager.
class RetainGuard {
public:
    explicit RetainGuard(Ref* object) : _object(object) { _object->retain(); }
    ~RetainGuard() { _object->release(); }
    RetainGuard(const RetainGuard&) = delete;
    RetainGuard& operator=(const RetainGuard&) = delete;

private:
    Ref* _object;
};

} // namespace engine
