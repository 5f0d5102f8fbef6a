/*
 * Implements shared ownership by counting references, plus a pool that postpones a release.
 * autorelease() hands one reference to the pool, and clear() gives it back later.
 */
#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/Assert.h"

namespace engine {

Ref::Ref() = default;

Ref::~Ref() {
    // Allows 0, reached through release(), and 1, for an object destroyed directly by its sole
    // holder.
    ENGINE_ASSERT(_referenceCount <= 1, "Ref deleted while still referenced");
}

void Ref::retain() {
    ENGINE_ASSERT(_referenceCount > 0, "retain on a released object");
    ++_referenceCount;
}

void Ref::release() {
    ENGINE_ASSERT(_referenceCount > 0, "release on a released object");
    if (--_referenceCount == 0) {
        // No member may be touched after this.
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool* pool = new AutoreleasePool();
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    // Does not retain, so an object added twice is released twice.
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> draining;
    // Releasing may run destructors that autorelease more objects. Those land in the emptied
    // _objects, leaving this loop's vector intact, and wait for the next clear().
    draining.swap(_objects);
    for (Ref* object : draining) {
        object->release();
    }
    // Keep the storage for the next frame unless a release autoreleased something meanwhile.
    if (_objects.empty()) {
        draining.clear();
        _objects.swap(draining);
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace engine
