#pragma once

#include "kit/WyClippingNode.h"

class MyScrollView;

// Told about a scroll view's drags and relocations.
class MyScrollViewDelegate {
public:
    virtual ~MyScrollViewDelegate() = default;
    // The view finished a relocation (after a drag's momentum stopped).
    virtual void scrollViewDidScroll(MyScrollView* /*view*/) {}
    // A drag moved the content.
    virtual void scrollViewDidMove(MyScrollView* /*view*/) {}
};

// Scroll direction of a MyScrollView.
enum MyScrollViewDirection {
    kMyScrollViewDirectionHorizontal = 1,
    kMyScrollViewDirectionVertical = 2,
    kMyScrollViewDirectionBoth = 3,
};

// A clipped window onto a container of equally spaced items, dragged along one axis.
// The scroll range comes from the item pitch and count, not from the children. Momentum
// decays per frame (0.8 inside the range, 0.001 outside), the elastic margin is one whole
// content length at each end, and the return to the range takes 0.15 s.
class MyScrollView : public WyClippingNode {
public:
    MyScrollView();
    ~MyScrollView() override;

    // A 200 x 200 view with a new container. Autoreleased, or null.
    static MyScrollView* create();
    // A view of the given size around the container (a new one when null). Autoreleased, or null.
    static MyScrollView* create(const engine::Size& size, engine::Node* container);
    virtual bool initWithViewSize(const engine::Size& size, engine::Node* container);

    // Sizes the view (view size and content size).
    void setContentOffSize(const engine::Size& size);
    // Moves the container; animated takes 0.15 s. Without bouncing the offset is clamped to the range.
    void setContentOffset(const engine::Point& offset, bool animated);
    // Moves the container over the duration; touches are off until the move ends.
    void setContentOffsetInDuration(const engine::Point& offset, float duration);
    void stoppedAnimatedScroll(engine::Ref* node);
    engine::Point getContentOffset() const;

    // Switching touches off also ends a drag.
    void setTouchEnabled(bool enabled) override;

    // Children go into the container, positioned by their lower-left corner.
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int z) override;
    void addChild(engine::Node* child, int z, int tag) override;
    // Empties the container; the container and its offset stay.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The view's rectangle in its parent's space, for the buttons inside it.
    engine::Rect getRect() const;
    // Strict offset range.
    engine::Point maxContainerOffset() const;
    engine::Point minContainerOffset() const;
    // Elastic limits: the strict range widened by the content length at each end.
    void resetInset();
    // Brings the container back into range (or onto the item grid without free scrolling).
    void relocateContainer(bool animated);
    // One frame of momentum.
    void deaccelerateScrolling(float dt);
    // Scrolls so the item at index starts the view (the last one ends it).
    void showChildInCenter(int index, bool animated);

    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Settings the users make right after creation.
    float itemPitch = 100.f;
    int itemCount = 0;
    bool keepDragOutside = false;
    bool freeScroll = false;
    MyScrollViewDelegate* delegate = nullptr;
    int alignment = 1;
    int direction = kMyScrollViewDirectionBoth;
    bool bounce = true;

    engine::Node* getContainer() const { return _container; }
    const engine::Size& getViewSize() const { return _viewSize; }
    bool isDragging() const { return _dragging; }
    bool isMoved() const { return _moved; }
    const engine::Point& getScrollDistance() const { return _scrollDistance; }
    const engine::Point& getUpperBounceOffset() const { return _upperBounceOffset; }
    const engine::Point& getLowerBounceOffset() const { return _lowerBounceOffset; }

private:
    void endDrag();

    bool _dragging = false;
    engine::Node* _container = nullptr;
    bool _moved = false;
    engine::Point _upperBounceOffset;
    engine::Point _lowerBounceOffset;
    engine::Point _scrollDistance;
    engine::Point _lastTouchPoint;
    engine::Size _viewSize;
};
