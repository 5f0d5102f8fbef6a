#pragma once

#include <vector>

namespace engine {

// Borrows a vector kept between calls, with its elements and its storage, for as long as this
// object lives, so that work done every frame allocates nothing once the storage has grown. A
// nested call meanwhile finds the vector taken (empty) and makes storage of its own. On leaving,
// the storage goes back emptied, unless something was put into the kept vector meanwhile: that
// stays where it is.
//
//     Borrowed<Node*> walk(_walkStorage);
//     walk->assign(children.begin(), children.end());
template <class T> class Borrowed {
public:
    explicit Borrowed(std::vector<T>& kept) : _kept(kept) { _items.swap(kept); }
    ~Borrowed() {
        _items.clear();
        if (_kept.empty()) _kept.swap(_items);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    std::vector<T>& operator*() { return _items; }
    std::vector<T>* operator->() { return &_items; }

private:
    std::vector<T>& _kept;
    std::vector<T> _items;
};

} // namespace engine
