/*
 * Keeps a vector of reference-counted objects in which every entry owns one reference, so an
 * object stored twice is retained twice. Adding or copying an entry takes a reference and removing
 * it gives that back, while moving and swapping hand over existing references without touching the
 * counts. Lookups return borrowed pointers: a caller who needs one beyond the life of its entry
 * must retain it.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A vector that retains what it holds and releases it when removed or destroyed.
template <class T> class RefVector {
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(const RefVector& other) : _data(other._data) { retainAll(); }
    RefVector(RefVector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    RefVector& operator=(const RefVector& other) {
        if (this != &other) {
            RefVector copy(other);
            // copy leaves with the old entries and releases them at the end of this block. The new
            // ones are retained by then, so an object in both vectors never drops to zero in
            // between.
            swap(copy);
        }
        return *this;
    }
    RefVector& operator=(RefVector&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* object) {
        // Called without a check, so null is not allowed as an entry.
        object->retain();
        _data.push_back(object);
    }
    void insert(std::size_t index, T* object) {
        object->retain();
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    // Removes the first occurrence; answers whether one was found.
    bool eraseObject(T* object) {
        auto it = std::find(_data.begin(), _data.end(), object);
        if (it == _data.end()) return false;
        // The entry goes first: release() may delete the object, whose destructor should not find
        // it still listed.
        _data.erase(it);
        object->release();
        return true;
    }
    iterator erase(iterator position) {
        T* object = *position;
        auto next = _data.erase(position);
        object->release();
        return next;
    }
    void erase(std::size_t index) { erase(_data.begin() + static_cast<std::ptrdiff_t>(index)); }
    void replace(std::size_t index, T* object) {
        // Retained first, so that replacing an object by itself cannot delete it.
        object->retain();
        _data[index]->release();
        _data[index] = object;
    }
    void clear() {
        std::vector<T*> old;
        // The vector is empty before the first release, so a destructor that reaches back here
        // meets no half-released entries.
        old.swap(_data);
        for (T* object : old)
            object->release();
    }
    void reserve(std::size_t n) { _data.reserve(n); }
    void swap(RefVector& other) noexcept { _data.swap(other._data); }

    T* at(std::size_t index) const { return _data.at(index); }
    T* operator[](std::size_t index) const { return _data[index]; }
    T* front() const { return _data.front(); }
    T* back() const { return _data.back(); }
    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    bool contains(const T* object) const {
        return std::find(_data.begin(), _data.end(), object) != _data.end();
    }
    // Index of the first occurrence, or -1.
    std::ptrdiff_t getIndex(const T* object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : it - _data.begin();
    }
    const std::vector<T*>& data() const { return _data; }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

private:
    void retainAll() {
        for (T* object : _data)
            object->retain();
    }
    std::vector<T*> _data;
};

} // namespace engine
