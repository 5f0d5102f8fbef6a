/*
 * Keeps a node's touch and key registrations in step with its time on stage. The enabled flags
 * hold what the caller wants, and the registered flags hold what the dispatchers were told.
 * onEnter and onExit bring the two into line, as do the setters while the node runs. Touch
 * registration goes through a virtual pair that a subclass can replace, while keys go straight to
 * their dispatcher.
 */
#include "engine/scene/Layer.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/TouchDispatcher.h"

namespace engine {

// Position places the lower left corner, yet scale and rotation still turn about the centre. A 480
// by 320 layer at (0,0) scaled by 2 has its corner at (-240,-160).
Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Point(0.5f, 0.5f));
}

// Names the dispatcher directly because a virtual call made here would no longer reach a
// subclass's override.
Layer::~Layer() {
    // Normally done on exit; a layer destroyed while registered must not be called afterwards.
    if (_touchRegistered) Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    if (_keypadRegistered) Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
}

void Layer::unregisterWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void Layer::onEnter() {
    // Before the children enter, so that the children are served first (newest first).
    if (_touchEnabled && !_touchRegistered) {
        registerWithTouchDispatcher();
        _touchRegistered = true;
    }
    if (_keypadEnabled && !_keypadRegistered) {
        Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
        _keypadRegistered = true;
    }
    Node::onEnter();
}

// The enabled flags stay set, so entering again registers again.
void Layer::onExit() {
    if (_touchRegistered) {
        unregisterWithTouchDispatcher();
        _touchRegistered = false;
    }
    if (_keypadRegistered) {
        Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
        _keypadRegistered = false;
    }
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    // Off stage only the wish is stored, and onEnter acts on it.
    if (!_running) return;
    if (enabled && !_touchRegistered) {
        registerWithTouchDispatcher();
        _touchRegistered = true;
    } else if (!enabled && _touchRegistered) {
        unregisterWithTouchDispatcher();
        _touchRegistered = false;
    }
}

void Layer::setTouchPriority(int priority) {
    if (_touchPriority == priority) return;
    _touchPriority = priority;
    if (_touchRegistered) {
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (_keypadEnabled == enabled) return;
    _keypadEnabled = enabled;
    if (!_running) return;
    KeypadDispatcher* keypad = Director::getInstance()->getKeypadDispatcher();
    if (enabled && !_keypadRegistered) {
        keypad->addDelegate(this);
        _keypadRegistered = true;
    } else if (!enabled && _keypadRegistered) {
        keypad->removeDelegate(this);
        _keypadRegistered = false;
    }
}

} // namespace engine
