/*
 * Carries out one-shot changes to a node: showing, hiding, placing or removing it, or calling out
 * to other code. Each factory builds its action through one shared helper and then fills in what
 * update needs; update does the whole job in one call and ignores the progress value. The callback
 * actions hold a reference to the object they call, taken in create and given back in the
 * destructor.
 */
#include "engine/actions/InstantActions.h"

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// There is no init step that could fail, so success is passed as true and the factories fill in
// fields without a null check.
template <class T> T* makeInstant() {
    return autoreleasedOrNull(new T(), true);
}
} // namespace

Show* Show::create() {
    return makeInstant<Show>();
}
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() {
    return makeInstant<Hide>();
}
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return makeInstant<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

RemoveSelf* RemoveSelf::create() {
    return makeInstant<RemoveSelf>();
}
void RemoveSelf::update(float) {
    // Must stay the last statement: clean-up stops this action and may drop the last reference to
    // it.
    if (_target && _target->getParent()) _target->removeFromParentAndCleanup(true);
}

Place* Place::create(const Point& position) {
    auto* place = makeInstant<Place>();
    place->_position = position;
    return place;
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    if (!target || !selector) return nullptr;
    auto* call = makeInstant<CallFunc>();
    assignRetained(call->_callTarget, target);
    call->_selector = selector;
    return call;
}

CallFunc* CallFunc::create(std::function<void()> function) {
    // An empty std::function is refused here because calling one throws.
    if (!function) return nullptr;
    auto* call = makeInstant<CallFunc>();
    call->_function = std::move(function);
    return call;
}

CallFunc::~CallFunc() {
    safeRelease(_callTarget);
}

void CallFunc::update(float) {
    // The call may remove our node and with it this action; touch nothing after it.
    RetainGuard guard(this);
    // Each create fills either the object and selector or the function, so one branch applies. The
    // guard matters for the function too, since it is a member and would be destroyed while still
    // running.
    if (_callTarget && _selector)
        (_callTarget->*_selector)();
    else if (_function)
        _function();
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    if (!target || !selector) return nullptr;
    auto* call = makeInstant<CallFuncN>();
    assignRetained(call->_callTarget, target);
    call->_selector = selector;
    return call;
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    if (!function) return nullptr;
    auto* call = makeInstant<CallFuncN>();
    call->_function = std::move(function);
    return call;
}

CallFuncN::~CallFuncN() {
    safeRelease(_callTarget);
}

void CallFuncN::update(float) {
    RetainGuard guard(this);
    // The argument is read before the call, which may unbind the target.
    Node* node = _target;
    if (_callTarget && _selector)
        (_callTarget->*_selector)(node);
    else if (_function)
        _function(node);
}

} // namespace engine
