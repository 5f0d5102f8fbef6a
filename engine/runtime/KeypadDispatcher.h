#pragma once

#include <vector>

namespace engine {

// Receives the back and menu keys. Not reference counted: the owner removes it before it goes.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

// Delivers back and menu keys to every registered delegate, in registration order. Changes
// made while delivering take effect after it (a removed delegate is not called again).
class KeypadDispatcher {
public:
    enum class Key { Back, Menu };

    // Registers a delegate (not owned); a second registration of the same delegate is ignored.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(KeypadDelegate* delegate) const;

    void dispatchKey(Key key);

private:
    struct Entry {
        KeypadDelegate* delegate;
        bool removed;
    };
    void compact();

    std::vector<Entry> _delegates;
    int _dispatching = 0;
};

} // namespace engine
