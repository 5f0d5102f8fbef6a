/*
 * Moves a container node inside a clipped view by touch, lets it glide after release, and settles
 * it in range or on the item grid. touchBegan sets the elastic limits, touchMoved shifts the
 * container and records the last step, and endDrag schedules deaccelerateScrolling, which repeats
 * that step at shrinking size until relocateContainer takes over. Offsets are container positions,
 * and their range is worked out from the item count, pitch, alignment, direction and view size, so
 * those must be set before the first touch. Touches are off while an animated move runs.
 */
#include "kit/MyScrollView.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/runtime/Touch.h"

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {
constexpr float kRelocateDuration = 0.15f;
// Per-frame momentum decay inside the range and past it.
constexpr float kDecayInside = 0.8f;
// Strong enough to end a glide almost at once: a step of 20 points shrinks to 0.02, which is below
// the move threshold.
constexpr float kDecayOutside = 0.001f;
// Moves and momenta of at most this many points are ignored or end the scroll.
constexpr float kMoveThreshold = 1.f;
constexpr Size kDefaultViewSize(200.f, 200.f);

// Clamps into [lo, hi]; the lower limit wins when the two cross.
float clampTo(float v, float lo, float hi) {
    // The limits cross when the items are shorter than the view. Two items of 100 in a view of 300
    // with alignment 1 give lo 0 and hi -100, and the result is 0.
    return std::fmax(lo, std::fmin(v, hi));
}

Point clampTo(const Point& p, const Point& lo, const Point& hi) {
    return Point(clampTo(p.x, lo.x, hi.x), clampTo(p.y, lo.y, hi.y));
}

bool within(float v, float lo, float hi) {
    return v >= lo && v <= hi;
}

// Nearest multiple of the pitch, halves away from zero; a fractional part is carried over.
float snapToGrid(float v, float pitch) {
    // With a pitch of 100, 130 leaves a remainder of 30 and goes back to 100, 170 leaves 70 and
    // goes on to 200, and -170 goes to -200. The pitch is cut to a whole number first; one between
    // 0 and 1 becomes 0, and the modulo is then skipped because it would divide by zero.
    int p = static_cast<int>(pitch);
    int whole = static_cast<int>(v);
    int r = p == 0 ? whole : whole % p;
    if (std::abs(r) < p / 2.f) return v - static_cast<float>(r);
    int sign = (r > 0) - (r < 0);
    return v + static_cast<float>((p - std::abs(r)) * sign);
}
} // namespace

MyScrollView::MyScrollView() = default;
MyScrollView::~MyScrollView() = default;

MyScrollView* MyScrollView::create() {
    return create(kDefaultViewSize, nullptr);
}

MyScrollView* MyScrollView::create(const Size& size, engine::Node* container) {
    auto* view = new MyScrollView();
    // The view joins the autorelease pool only after a successful init. Until then this function
    // owns it, so a failure deletes it directly.
    if (view->initWithViewSize(size, container)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool MyScrollView::initWithViewSize(const Size& size, engine::Node* container) {
    if (!WyClippingNode::initWithSize(size)) return false;
    if (container) {
        container->setPosition(Point(0, 0));
    } else {
        container = engine::Layer::create();
        if (!container) return false;
    }
    _container = container;
    // The base class version is named on purpose: this class's own addChild would try to put the
    // container into itself.
    WyClippingNode::addChild(_container, 0, -1);
    setContentOffSize(size);
    setAnchorPoint(Point(0, 0));
    setTouchEnabled(true);
    // These lines overwrite what was set before init, so users must make their settings
    // afterwards. itemPitch, alignment and keepDragOutside are not touched here.
    delegate = nullptr;
    bounce = true;
    itemCount = 0;
    direction = kMyScrollViewDirectionBoth;
    freeScroll = false;
    _dragging = false;
    _moved = false;
    return true;
}

void MyScrollView::setContentOffSize(const Size& size) {
    // The strict range follows the new size at once, but the elastic limits keep their old values
    // until resetInset runs at the next touch.
    _viewSize = size;
    setContentSize(size);
}

void MyScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        // The animated path goes to the offset as given; the clamp below applies to immediate
        // moves. relocateContainer clamps its target before it calls this.
        setContentOffsetInDuration(offset, kRelocateDuration);
        return;
    }
    Point target = offset;
    if (!bounce) target = clampTo(offset, minContainerOffset(), maxContainerOffset());
    _container->setPosition(target);
}

void MyScrollView::setContentOffsetInDuration(const Point& offset, float duration) {
    // The callback at the end of the sequence is what turns touches back on, so code that stops
    // the container's actions midway has to do that itself.
    _container->runAction(engine::Sequence::createWithTwoActions(
        engine::MoveTo::create(duration, offset),
        engine::CallFuncN::create(this, engine::callfuncN_selector(&MyScrollView::stoppedAnimatedScroll))));
    setTouchEnabled(false);
}

void MyScrollView::stoppedAnimatedScroll(engine::Ref*) {
    setTouchEnabled(true);
}

Point MyScrollView::getContentOffset() const {
    return _container->getPosition();
}

void MyScrollView::setTouchEnabled(bool enabled) {
    WyClippingNode::setTouchEnabled(enabled);
    if (!enabled) {
        // With _moved cleared, a touch end that still arrives starts no momentum.
        _dragging = false;
        _moved = false;
    }
}

void MyScrollView::addChild(engine::Node* child) {
    addChild(child, child->getZOrder(), child->getTag());
}

void MyScrollView::addChild(engine::Node* child, int z) {
    addChild(child, z, child->getTag());
}

void MyScrollView::addChild(engine::Node* child, int z, int tag) {
    // The anchor set on the next line decides the child's placement only if the node does not
    // ignore it.
    child->setIgnoreAnchorPointForPosition(false);
    child->setAnchorPoint(Point(0, 0));
    _container->addChild(child, z, tag);
}

void MyScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    // The container is null until initWithViewSize has run.
    if (_container) _container->removeAllChildrenWithCleanup(cleanup);
}

// Built from the unscaled content size, so a scale or rotation of the view does not show in it.
Rect MyScrollView::getRect() const {
    return Rect(getPosition().x, getPosition().y, getContentSize().width, getContentSize().height);
}

// With alignment other than -1 the offsets run upward from 0: ten items of 100 in a view 300 wide
// give 0 to 700. With alignment -1 they run from -700 to 0, so the upper end is 0.
Point MyScrollView::maxContainerOffset() const {
    float length = itemCount * itemPitch;
    if (alignment == -1) return Point(0, 0);
    switch (direction) {
    case kMyScrollViewDirectionVertical:
        return Point(-_viewSize.width, length - _viewSize.height);
    case kMyScrollViewDirectionHorizontal:
        return Point(length - _viewSize.width, -_viewSize.height);
    default:
        return Point(-_viewSize.width, -_viewSize.height);
    }
}

Point MyScrollView::minContainerOffset() const {
    float length = itemCount * itemPitch;
    if (alignment != -1) return Point(0, 0);
    switch (direction) {
    case kMyScrollViewDirectionVertical:
        return Point(_viewSize.width, _viewSize.height - length);
    case kMyScrollViewDirectionHorizontal:
        return Point(_viewSize.width - length, _viewSize.height);
    default:
        return Point(_viewSize.width, _viewSize.height);
    }
}

void MyScrollView::resetInset() {
    float length = itemCount * itemPitch;
    // Ten items of 100 in a view of 300 have the strict range 0 to 700, which widens to -1000 and
    // 1700.
    _upperBounceOffset = maxContainerOffset() + Point(length, length);
    _lowerBounceOffset = minContainerOffset() - Point(length, length);
    // Zero for both limits on the cross axis pins the container to 0 there once a bouncing glide
    // clamps to them.
    if (direction == kMyScrollViewDirectionVertical) {
        _upperBounceOffset.x = 0;
        _lowerBounceOffset.x = 0;
    } else if (direction == kMyScrollViewDirectionHorizontal) {
        _upperBounceOffset.y = 0;
        _lowerBounceOffset.y = 0;
    }
}

bool MyScrollView::touchBegan(engine::Touch* touch, engine::Event*) {
    // Recomputed at each touch, so changes to the item count or pitch since the last one take
    // effect.
    resetInset();
    if (!isVisible() || (getParent() && !getParent()->isVisible())) return false;
    if (!layerHitTest(touch)) return false;
    _lastTouchPoint = convertTouchToNodeSpace(touch);
    _moved = false;
    // A glide still running sees this flag at its next tick and unschedules itself, so the finger
    // takes over.
    _dragging = true;
    _scrollDistance = Point(0, 0);
    return true;
}

void MyScrollView::touchMoved(engine::Touch* touch, engine::Event*) {
    if (!isVisible() || !touch) return;
    Point delta = touch->getDelta();
    // The move is skipped only when both axes are small. _lastTouchPoint stays as it was, so the
    // skipped distance is included in the next move that counts.
    if (std::fabs(delta.x) <= kMoveThreshold && std::fabs(delta.y) <= kMoveThreshold) return;
    if (_dragging) {
        _moved = true;
        // The rectangle must be in world space, because it is compared with the touch's world
        // location below.
        Point origin = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
        Rect viewRect(origin, _viewSize);
        Point p = convertTouchToNodeSpace(touch);
        Point move = p - _lastTouchPoint;
        _lastTouchPoint = p;
        // Leaving the view ends the drag; this move still counts.
        if (!viewRect.containsPoint(touch->getLocation()) && !keepDragOutside) endDrag();
        if (direction == kMyScrollViewDirectionHorizontal) move.y = 0;
        if (direction == kMyScrollViewDirectionVertical) move.x = 0;
        Point position = _container->getPosition() + move;
        // The container takes the unclamped position; the clamp below only feeds the step handed
        // to the momentum. Inside the elastic limits that step equals move.
        _container->setPosition(position);
        Point c = clampTo(position, _lowerBounceOffset, _upperBounceOffset);
        _scrollDistance = move - (c - position);
    }
    // This also runs for moves that arrive after the drag has ended, as long as they exceed the
    // threshold.
    if (delegate) delegate->scrollViewDidMove(this);
}

void MyScrollView::touchEnded(engine::Touch*, engine::Event*) {
    endDrag();
}

void MyScrollView::touchCancelled(engine::Touch*, engine::Event*) {
    endDrag();
}

void MyScrollView::endDrag() {
    if (!isVisible()) return;
    // _moved has to be read before it is cleared. A tap without a move starts no momentum, and a
    // touch end that follows a drag already ended at the view's edge finds the flag false and
    // schedules nothing more.
    if (_moved) schedule(&MyScrollView::deaccelerateScrolling);
    _dragging = false;
    _moved = false;
}

void MyScrollView::deaccelerateScrolling(float) {
    if (_dragging) {
        unschedule(&MyScrollView::deaccelerateScrolling);
        return;
    }
    Point position = _container->getPosition() + _scrollDistance;
    // With bouncing the glide may run on into the elastic margin; without it, it is held to the
    // strict range.
    Point lo = bounce ? _lowerBounceOffset : minContainerOffset();
    Point hi = bounce ? _upperBounceOffset : maxContainerOffset();
    Point c = clampTo(position, lo, hi);
    _scrollDistance -= (c - position);

    Point minOffset = minContainerOffset(), maxOffset = maxContainerOffset();
    bool inX = within(position.x, minOffset.x, maxOffset.x);
    bool inY = within(position.y, minOffset.y, maxOffset.y);
    bool inside = direction == kMyScrollViewDirectionHorizontal ? inX
                  : direction == kMyScrollViewDirectionVertical ? inY
                                                                : (inX && inY);
    // Inside the range a step of 10 shrinks to 8, then 6.4, and falls below one point on the
    // eleventh frame.
    _scrollDistance *= inside ? kDecayInside : kDecayOutside;
    setContentOffset(c, false);

    // A glide along one axis ends when its step is small enough, or as soon as the container sits
    // at a limit, however large the step still is.
    bool stop = false;
    if (direction == kMyScrollViewDirectionHorizontal)
        stop = std::fabs(_scrollDistance.x) <= kMoveThreshold || c.x == lo.x || c.x == hi.x;
    else if (direction == kMyScrollViewDirectionVertical)
        stop = std::fabs(_scrollDistance.y) <= kMoveThreshold || c.y == lo.y || c.y == hi.y;
    if (stop) {
        // Stopping the ticks first keeps momentum from moving the container while the return
        // animation runs.
        unschedule(&MyScrollView::deaccelerateScrolling);
        relocateContainer(true);
    }
}

void MyScrollView::relocateContainer(bool animated) {
    Point p = _container->getPosition();
    Point lo = minContainerOffset(), hi = maxContainerOffset();
    Point t = p;
    // Only the axes that can scroll are clamped. With a range of 0 to 700, 760 goes back to 700;
    // 330 is in range, so it snaps to 300 for a pitch of 100, or stays put with free scrolling.
    if (direction != kMyScrollViewDirectionVertical) t.x = clampTo(p.x, lo.x, hi.x);
    if (direction != kMyScrollViewDirectionHorizontal) t.y = clampTo(p.y, lo.y, hi.y);
    if (t != p) {
        setContentOffset(t, animated);
    } else if (!freeScroll) {
        setContentOffset(Point(snapToGrid(p.x, itemPitch), snapToGrid(p.y, itemPitch)), animated);
    }
    // An animated move has only been started at this point, so a delegate that reads the offset
    // here does not get the final one.
    if (delegate) delegate->scrollViewDidScroll(this);
}

void MyScrollView::showChildInCenter(int index, bool animated) {
    if (index >= itemCount) return;
    // The sign of alignment matches the range: with a pitch of 100, item 3 is at 300 for 1 and at
    // -300 for -1. The last item is pulled back by the view length less one pitch, so item 9 of
    // ten in a view of 300 gives 900 - 200 = 700, the end of the range.
    float offset = std::trunc(index * itemPitch * alignment);
    bool horizontal = direction == kMyScrollViewDirectionHorizontal;
    float viewLength = horizontal ? _viewSize.width : _viewSize.height;
    if (index == itemCount - 1)
        offset += alignment == 1 ? -(viewLength - itemPitch) : (viewLength - itemPitch);
    Point target;
    if (horizontal)
        target.x = offset;
    else if (direction == kMyScrollViewDirectionVertical)
        target.y = offset;
    setContentOffset(target, animated);
}
