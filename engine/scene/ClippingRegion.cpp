/*
 * Brackets the drawing of a node's subtree with a renderer clip, pushed before Node::visit() and
 * popped after it.
 */
#include "engine/scene/ClippingRegion.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingRegion* ClippingRegion::create() {
    auto* c = new ClippingRegion();
    if (!c->init()) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}

ClippingRegion* ClippingRegion::create(const Rect& rect) {
    ClippingRegion* c = create();
    if (c) c->setClippingRect(rect);
    return c;
}

void ClippingRegion::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!_visible || !renderer) return;
    // The rectangle is in this node's own space, so its transform is added here; Node::visit() is
    // still given the parent's.
    AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    renderer->pushClip(toWorld.apply(getClippingRect()));
    Node::visit(renderer, parentToWorld);
    renderer->popClip();
}

} // namespace engine
