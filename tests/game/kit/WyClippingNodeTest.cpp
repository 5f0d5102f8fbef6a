/*
 * Checks the rectangle that a clipping node reports and the clip that reaches the renderer with
 * each batch. The first test only compares getClippingRect after changes of scale, anchor and
 * parent. The second puts a recording backend into the director, draws one clipping node inside
 * another and compares the recorded clips in drawing order.
 */
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "game/kit/KitTestSupport.h"
#include "kit/WyClippingNode.h"

using engine::Point;
using engine::Rect;
using engine::Size;
using kit_test::GameHarness;

namespace {
// Keeps the clip of every batch drawn.
class ClipRecorder : public engine::RenderBackend {
public:
    void drawBatch(const engine::DrawBatch& batch) override {
        // An unclipped batch still leaves an entry, with a value none of the tests expect, so a
        // lost clip fails the comparison.
        clips.push_back(batch.clipped ? batch.clip : Rect(-1, -1, -1, -1));
    }
    std::vector<Rect> clips;
};

engine::LayerColor* block(float w, float h) {
    return engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), w, h);
}
} // namespace

TEST(WyClippingNodeRect, FollowsPositionSizeScaleAnchorAndTheParentsScale) {
    GameHarness h;
    WyClippingNode* clip = WyClippingNode::createWithSize(Size(100, 50));
    clip->setAnchorPoint(Point(0, 0));
    clip->setPosition(Point(10, 20));
    EXPECT_EQ(clip->getClippingRect(), Rect(10, 20, 100, 50));
    clip->setScale(2.f);
    EXPECT_EQ(clip->getClippingRect(), Rect(10, 20, 200, 100));
    clip->setScale(1.f);
    clip->setAnchorPoint(Point(0.5f, 0.5f));
    // The anchor sits on the position: 10 - 0.5 * 100 = -40 and 20 - 0.5 * 50 = -5.
    EXPECT_EQ(clip->getClippingRect(), Rect(-40, -5, 100, 50));

    // Inside a scaled parent the clip covers what the node covers on screen.
    engine::Node* parent = engine::Node::create();
    parent->setScale(0.5f);
    parent->setAnchorPoint(Point(0, 0));
    h.stage()->addChild(parent);
    clip->setAnchorPoint(Point(0, 0));
    parent->addChild(clip);
    h.step();
    EXPECT_EQ(clip->getClippingRect(), Rect(5, 10, 50, 25));
}

TEST(WyClippingNodeDraw, NestedClipsIntersectAndTheOuterClipComesBack) {
    GameHarness h;
    ClipRecorder recorder;
    engine::Director::getInstance()->setRenderBackend(&recorder);
    // Merged blocks would leave fewer than the three clips counted below.
    engine::Director::getInstance()->getRenderer()->setBatching(false);

    WyClippingNode* outer = WyClippingNode::createWithSize(Size(400, 400));
    outer->setAnchorPoint(Point(0, 0));
    outer->addChild(block(50, 50), 0);
    WyClippingNode* inner = WyClippingNode::createWithSize(Size(300, 300));
    inner->setAnchorPoint(Point(0, 0));
    inner->setPosition(Point(300, 300));
    inner->addChild(block(50, 50));
    outer->addChild(inner, 1);
    // Drawn after the inner node, so its clip shows whether the outer one was restored.
    outer->addChild(block(50, 50), 2);
    h.stage()->addChild(outer);
    h.step();
    // Keeps just the clips of the next frame.
    recorder.clips.clear();
    h.step();
    // The recorder is a local, so the director must drop it before the test returns.
    engine::Director::getInstance()->setRenderBackend(nullptr);

    ASSERT_EQ(recorder.clips.size(), 3u);
    EXPECT_EQ(recorder.clips[0], Rect(0, 0, 400, 400));
    // The inner node reaches from 300 to 600 but the outer one ends at 400, which leaves 100 on
    // both axes.
    EXPECT_EQ(recorder.clips[1], Rect(300, 300, 100, 100));
    EXPECT_EQ(recorder.clips[2], Rect(0, 0, 400, 400));
}
