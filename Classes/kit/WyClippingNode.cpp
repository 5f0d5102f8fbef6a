/*
 * Limits drawing to the node's box by pushing a world rectangle on the renderer around the visit
 * of its subtree. Each geometry setter calls the base class first and then recomputes the
 * rectangle, because the transform must already hold the new value. A change in a parent reaches
 * the stored rectangle only at the next visit, stage entry or explicit reset.
 */
#include "kit/WyClippingNode.h"

#include "engine/render/Renderer.h"

using engine::Rect;

WyClippingNode* WyClippingNode::createWithSize(const engine::Size& size) {
    auto* node = new WyClippingNode();
    if (node->initWithSize(size)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool WyClippingNode::initWithSize(const engine::Size& size) {
    if (!WyLayer::init()) return false;
    // Makes the anchor point count when the node is placed; a layer ignores it by default.
    setIgnoreAnchorPointForPosition(false);
    setContentSize(size);
    return true;
}

void WyClippingNode::resetClippingRect() {
    // The whole world transform (the parents' scale included), so the clip always matches
    // the box the node covers on screen.
    const engine::Size& size = getContentSize();
    // A 100 x 50 node at (20, 30) with anchor (0, 0), scale 2 and an untransformed parent gives
    // origin (20, 30) and size 200 x 100.
    _clippingRect = getNodeToWorldTransform().apply(Rect(0.f, 0.f, size.width, size.height));
}

void WyClippingNode::setPosition(const engine::Point& position) {
    WyLayer::setPosition(position);
    resetClippingRect();
}

void WyClippingNode::setContentSize(const engine::Size& size) {
    WyLayer::setContentSize(size);
    resetClippingRect();
}

void WyClippingNode::setScale(float scale) {
    WyLayer::setScale(scale);
    resetClippingRect();
}

void WyClippingNode::setScaleX(float scale) {
    WyLayer::setScaleX(scale);
    resetClippingRect();
}

void WyClippingNode::setScaleY(float scale) {
    WyLayer::setScaleY(scale);
    resetClippingRect();
}

void WyClippingNode::setAnchorPoint(const engine::Point& anchor) {
    WyLayer::setAnchorPoint(anchor);
    resetClippingRect();
}

void WyClippingNode::onEnter() {
    WyLayer::onEnter();
    // Only now is the node on stage under its final parents, whose transforms earlier results may
    // have lacked.
    resetClippingRect();
}

void WyClippingNode::visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) {
    if (!isVisible() || !renderer) {
        // Returns before pushClip, so no clip is left on the stack without its popClip.
        WyLayer::visit(renderer, parentToWorld);
        return;
    }
    const engine::Size& size = getContentSize();
    // Uses the transform handed down by this draw, so parent moves since the last reset are
    // included.
    _clippingRect =
        getNodeToParentTransform().concat(parentToWorld).apply(Rect(0.f, 0.f, size.width, size.height));
    // The renderer intersects nested clips and restores the outer one when the inner ends.
    renderer->pushClip(_clippingRect);
    WyLayer::visit(renderer, parentToWorld);
    renderer->popClip();
}
