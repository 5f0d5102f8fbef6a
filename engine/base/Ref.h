#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Intrusive reference count. A new object starts at 1; factories hand it to the
// autorelease pool so that a caller who keeps nothing lets it go at the end of the frame.
class Ref {
public:
    virtual ~Ref();

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Queues one release for the end of the current frame and answers this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref();

private:
    unsigned _referenceCount = 1;
};

// Objects waiting for their deferred release. Drained once per frame by the director
// (and by the test harness after each step).
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    // Releases every queued object once, in the order they were queued. Objects
    // autoreleased during the drain are released by the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

template <class T> inline void safeRelease(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}

template <class T> inline void safeRetain(T* p) {
    if (p) p->retain();
}

// Replaces a retained pointer: retains the new value first so self-assignment is safe.
template <class T> inline void assignRetained(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

} // namespace engine

// Two-phase construction: new, init(), autorelease; null when init() fails.
#define ENGINE_CREATE_FUNC(Type)                                                                             \
    static Type* create() {                                                                                  \
        Type* object = new Type();                                                                           \
        if (object->init()) {                                                                                \
            object->autorelease();                                                                           \
            return object;                                                                                   \
        }                                                                                                    \
        delete object;                                                                                       \
        return nullptr;                                                                                      \
    }
