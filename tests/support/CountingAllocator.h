#pragma once

// A counting global allocator: every operator new of the program goes through it, and while
// counting is on each call adds to the counters. Replacing the global operator new is a
// program-wide act: include this header in exactly one source file of a program.

#include <atomic>
#include <cstdlib>
#include <new>

// GCC sees free() of memory from operator new once both are inlined; they pair by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace counting_allocator {

inline std::atomic<bool> counting{false};
inline std::atomic<std::size_t> allocations{0};
inline std::atomic<std::size_t> bytes{0};

// Zeroes the counters and starts counting.
inline void start() {
    allocations = 0;
    bytes = 0;
    counting = true;
}

inline void stop() {
    counting = false;
}

inline void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        bytes.fetch_add(size, std::memory_order_relaxed);
    }
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace counting_allocator

void* operator new(std::size_t size) {
    if (void* p = counting_allocator::allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counting_allocator::allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counting_allocator::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counting_allocator::allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
