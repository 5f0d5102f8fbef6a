/*
 * Counts references and defers releases through one pool. autorelease() adds no reference: it
 * hands the pool one that the caller owns, and clear() gives it up later.
 */
#include "engine/base/Ref.h"

#include "engine/base/Borrowed.h"

#include <algorithm>

#include "engine/base/Assert.h"

namespace engine {

Ref::Ref() = default;

Ref::~Ref() {
    // A count of 1 is allowed so that an object nobody else holds can be deleted directly, as
    // ENGINE_CREATE_FUNC does when init() fails.
    ENGINE_ASSERT(_referenceCount <= 1, "Ref deleted while still referenced");
}

void Ref::retain() {
    ENGINE_ASSERT(_referenceCount > 0, "retain on a released object");
    ++_referenceCount;
}

void Ref::release() {
    ENGINE_ASSERT(_referenceCount > 0, "release on a released object");
    if (--_referenceCount == 0) {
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
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    // The storage is kept for the next frame unless a release autoreleased something meanwhile.
    Borrowed<Ref*> draining(_objects);
    // Objects autoreleased by these releases land in _objects, not in the list being walked.
    for (Ref* object : *draining) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace engine
