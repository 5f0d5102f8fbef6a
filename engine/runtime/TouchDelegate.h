#pragma once

namespace engine {

class Touch;
class Event;

// A one-touch-at-a-time handler. Not reference counted: whoever registers it removes it
// before it goes (layers do so when they leave the stage and when destroyed).
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    // Answer true to claim the touch: its moves and its end or cancel then come here.
    virtual bool touchBegan(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
        return false;
    }
    virtual void touchMoved(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void touchEnded(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void touchCancelled(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
};

} // namespace engine
