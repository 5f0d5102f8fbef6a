/*
 * Checks the scene graph: converting points between spaces, child order, entering and leaving the
 * stage, drawing, actions, timers, cascading colour and tag lookup. The NodeSpace tests work on
 * nodes outside any scene, while NodeFixture runs an empty scene first, so whatever is added to it
 * is on stage at once. Named nodes write their callbacks to a shared log, and harness.step() runs
 * the frames that draw and advance actions. Several tests change the tree or the action list from
 * a hook while it is being walked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

std::vector<std::string> gLog;

// A node that logs its callbacks under its name. The hooks let a test alter the tree in the middle
// of an entry or a draw.
class Named : public Node {
public:
    static Named* create(const std::string& name) {
        auto* n = new Named();
        n->init();
        n->name = name;
        n->autorelease();
        return n;
    }
    void onEnter() override {
        // Logged before Node::onEnter, which brings in the children, so a parent's line comes
        // ahead of theirs. The hook also runs before this node's own children enter.
        gLog.push_back(name + ".enter");
        if (onEnterHook) onEnterHook();
        Node::onEnter();
    }
    void onExit() override {
        // Logged before the base call for the same reason: the parent's exit is listed ahead of
        // its children's.
        gLog.push_back(name + ".exit");
        Node::onExit();
    }
    void draw(Renderer*, const AffineTransform&) override {
        gLog.push_back(name);
        if (onDraw) onDraw();
    }
    void tick(float) { gLog.push_back(name + ".tick"); }
    std::string name;
    std::function<void()> onEnterHook, onDraw;
};

// Lists the names in the order the parent keeps its children. The cast is unchecked, so every
// child must be a Named.
std::vector<std::string> childNames(Node* parent) {
    std::vector<std::string> names;
    for (Node* c : parent->getChildren())
        names.push_back(static_cast<Named*>(c)->name);
    return names;
}

struct NodeFixture : ::testing::Test {
    void SetUp() override {
        gLog.clear();
        scene = Scene::create();
        // Puts the scene on stage, so a later addChild to it makes the new node enter immediately.
        Director::getInstance()->runWithScene(scene);
    }
    Harness harness;
    Scene* scene = nullptr;
};

// One row of the conversion table. The rows are filled by position, so the order of the fields
// must match them.
struct SpaceCase {
    const char* what;
    Point position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Point local, world;
};

TEST(NodeSpace, ConvertsWithAnchorScaleAndRotation) {
    Harness harness;
    // The world point is the position plus the rotated and scaled offset from the anchor. For
    // "scaled about the anchor" the anchor lies at (20, 10), so the corner's offset (-20, -10)
    // becomes (-40, -30) and lands on (60, 20). With the anchor ignored, the position places the
    // corner instead: in the last row the anchor sits at (20, 10), and (20 - 40, 10 - 20) gives
    // (-20, -10).
    const SpaceCase cases[] = {
        {"origin anchor", {100, 50}, {0, 0}, {40, 20}, 1, 1, 0, false, {10, 5}, {110, 55}},
        {"centre anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, false, {20, 10}, {100, 50}},
        {"centre anchor, corner", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, false, {0, 0}, {80, 40}},
        {"scaled about the anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0, false, {0, 0}, {60, 20}},
        {"90 degrees clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {1, 0}, {0, -1}},
        {"clockwise about the anchor",
         {100, 100},
         {0.5f, 0.5f},
         {20, 20},
         1,
         1,
         90,
         false,
         {20, 10},
         {100, 90}},
        {"anchor ignored for position", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, true, {0, 0}, {100, 50}},
        {"ignored anchor still centres scaling",
         {0, 0},
         {0.5f, 0.5f},
         {40, 20},
         2,
         2,
         0,
         true,
         {0, 0},
         {-20, -10}},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        // The node has no parent, so its parent space is the world space. Each row is checked in
        // both directions, which also tests the inverse transform.
        Point w = n->convertToWorldSpace(c.local);
        // The rotated rows go through floating-point sine and cosine, so exact equality cannot be
        // expected.
        EXPECT_NEAR(w.x, c.world.x, 1e-3f);
        EXPECT_NEAR(w.y, c.world.y, 1e-3f);
        Point back = n->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3f);
        EXPECT_NEAR(back.y, c.local.y, 1e-3f);
    }
}

TEST(NodeSpace, NestedNodesBoundingBoxesAndTouches) {
    Harness harness;
    Node* parent = Node::create();
    parent->setPosition(200, 300);
    parent->setScale(2.f);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(50, 50);
    parent->addChild(child);
    // (5, 10) is the middle of the 10 by 20 child, which sits at its position (50, 50). The parent
    // doubles that and adds its own position: 200 + 100 and 300 + 100.
    EXPECT_EQ(child->convertToWorldSpace(Point(5, 10)), Point(300, 400));
    EXPECT_EQ(child->convertToWorldSpaceAR(Point(0, 0)), Point(300, 400));
    // The AR variants measure from the anchor instead of the corner. The point is (2, 4) away from
    // it in the world, which the parent's scale of 2 turns into (1, 2).
    EXPECT_EQ(child->convertToNodeSpaceAR(Point(302, 404)), Point(1, 2));
    // The box is in the parent's space, so the parent's scale does not show: 50 - 5 = 45 and 50 -
    // 10 = 40.
    EXPECT_EQ(child->getBoundingBox(), Rect(45, 40, 10, 20));
    child->setRotation(90);
    Rect turned = child->getBoundingBox();
    // A quarter turn swaps the sides, so the box is 20 wide and starts at 50 - 10 = 40.
    EXPECT_NEAR(turned.origin.x, 40, 1e-3f);
    EXPECT_NEAR(turned.size.width, 20, 1e-3f);
    EXPECT_NEAR(turned.size.height, 10, 1e-3f);
    // The child turns about its centre, so the centre stays where it was.
    EXPECT_EQ(Harness::worldCenterOf(child), Point(300, 400));
    Touch touch;
    // The last point is the one the conversion uses; it lies on the child's centre and must come
    // back as (5, 10) despite the rotation.
    touch.setTouchInfo(0, Point(), Point(300, 400));
    Point local = child->convertTouchToNodeSpace(&touch);
    EXPECT_NEAR(local.x, 5, 1e-3f);
    EXPECT_NEAR(local.y, 10, 1e-3f);
}

TEST_F(NodeFixture, ChildrenSortByZThenArrival) {
    Node* parent = Node::create();
    const std::pair<const char*, int> adds[] = {{"a", 1}, {"b", 0}, {"c", 1}, {"d", -1}, {"e", 0}};
    for (const auto& a : adds)
        parent->addChild(Named::create(a.first), a.second);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
    // Reordering puts the node last among its new equals.
    parent->reorderChild(parent->getChildren().at(1), 1);
    // Index 1 was b. It moves from z 0 to 1 and goes behind a and c, although it was added before
    // c.
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"d", "e", "a", "c", "b"}));
    // Changing z on the node itself has to re-sort the parent's list just as reorderChild does: d
    // goes from first to last.
    parent->getChildren().at(0)->setZOrder(5);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"e", "a", "c", "b", "d"}));
    // Drawing: negative z below the parent, the rest above, in that order.
    auto* root = Named::create("root");
    root->addChild(Named::create("under"), -1);
    root->addChild(Named::create("over"), 0);
    root->addChild(Named::create("under2"), -1);
    scene->addChild(root);
    gLog.clear();
    harness.step();
    EXPECT_EQ(gLog, (std::vector<std::string>{"under", "under2", "root", "over"}));
    // None of the children was given a tag, so all carry kInvalidTag and the lookup returns the
    // first in z order, which is "under".
    root->getChildByTag(Node::kInvalidTag)->setVisible(false);
    gLog.clear();
    harness.step();
    EXPECT_EQ(gLog, (std::vector<std::string>{"under2", "root", "over"}));
}

TEST_F(NodeFixture, EnterRunsParentBeforeChildrenAndSurvivesChangesMeanwhile) {
    Named* parent = Named::create("parent");
    Named* first = Named::create("first");
    Named* second = Named::create("second");
    parent->addChild(first);
    parent->addChild(second);
    // The first child's entry removes its sibling (destroying it) and adds a new one.
    first->onEnterHook = [&] {
        second->removeFromParent();
        // The parent is in the middle of entering its children here, so the new child could be
        // entered by addChild or by that loop.
        parent->addChild(Named::create("third"));
    };
    second->onEnterHook = [] { ADD_FAILURE() << "a removed sibling entered"; };
    scene->addChild(parent);
    // "third" must appear exactly once; a second line would mean that it was entered both ways.
    EXPECT_EQ(gLog, (std::vector<std::string>{"parent.enter", "first.enter", "third.enter"}));
    gLog.clear();
    parent->removeFromParent();
    EXPECT_EQ(gLog, (std::vector<std::string>{"parent.exit", "first.exit", "third.exit"}));
}

TEST_F(NodeFixture, RemovingSiblingsWhileDrawingIsSafe) {
    Named* a = Named::create("a");
    Named* b = Named::create("b");
    Named* c = Named::create("c");
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    // All three have z 0, so a is drawn first and its hook runs before b and c get their turn. The
    // two removals take different routes, through the child and through the parent.
    a->onDraw = [&] {
        b->removeFromParent();
        scene->removeChild(c);
        scene->addChild(Named::create("d"));
    };
    gLog.clear();
    harness.step();
    // Removed nodes are not drawn any more in this frame, and d enters at once but is first drawn
    // in the next one.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a", "b.exit", "c.exit", "d.enter"}));
    // The hook must not run twice: b and c have been removed, and nothing here keeps them alive.
    a->onDraw = nullptr;
    gLog.clear();
    harness.step();
    EXPECT_EQ(gLog, (std::vector<std::string>{"a", "d"}));
}

TEST_F(NodeFixture, CleanupStopsActionsAndTimersOfTheSubtree) {
    // Counts its updates. At 100 seconds it cannot finish by itself during the test, so only a
    // cleanup can end it.
    struct Forever : ActionInterval {
        Forever() { initWithDuration(100.f); }
        void update(float) override { ++steps; }
        int steps = 0;
    };
    Named* parent = Named::create("p");
    Named* child = Named::create("c");
    parent->addChild(child);
    scene->addChild(parent);
    auto* action = new Forever();
    action->autorelease();
    child->runAction(action);
    child->schedule(&Named::tick, 0.f);
    harness.step(2);
    EXPECT_EQ(action->steps, 2);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    // Both are retained because the test still reads the action after it has been stopped, and
    // uses the parent while it has no parent of its own.
    action->retain();
    parent->retain();
    // Without cleanup the actions stay attached to the nodes and only pause.
    parent->removeFromParentAndCleanup(false);
    harness.step();
    EXPECT_EQ(action->steps, 2); // paused off stage, kept
    scene->addChild(parent);
    harness.step();
    // Entering again resumes the same action, so the count goes on from 2.
    EXPECT_EQ(action->steps, 3);
    // Plain removal does clean up. It is called on the parent, yet the child's action and timer
    // must go as well.
    parent->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled(&Named::tick));
    EXPECT_EQ(action->getTarget(), nullptr);
    // The parent is what keeps the child alive, so this has to come after the last check on the
    // child.
    parent->release();
    action->release();
}

TEST_F(NodeFixture, ActionsAddedOrRemovedDuringAStepAreSafe) {
    struct Step : ActionInterval {
        explicit Step(std::string n) : name(std::move(n)) { initWithDuration(1.f); }
        void update(float) override {
            gLog.push_back(name);
            if (hook) hook();
        }
        std::string name;
        std::function<void()> hook;
    };
    Node* n = Node::create();
    scene->addChild(n);
    auto* a = new Step("a");
    auto* b = new Step("b");
    a->autorelease();
    b->autorelease();
    n->runAction(a);
    n->runAction(b);
    a->hook = [&] {
        // a was added first and is updated first, so b is stopped before its first update and
        // never logs.
        n->stopAction(b);
        auto* c = new Step("c");
        c->autorelease();
        n->runAction(c);
        // Without this the second frame would start another c. It must stay the last statement,
        // since the assignment destroys the closure that is running.
        a->hook = nullptr;
    };
    harness.step(2);
    // The first frame logs only a, because c was added during that frame; the second logs a and
    // then c.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a", "a", "c"}));
    // A one-second action ends on frame 60 with update(1), then is gone.
    harness.step(60);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeFixture, DisplayedOpacityAndColourCascade) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    child->setOpacity(128);
    harness.step();
    // 128 * 128 / 255 is about 64.3, stored as 64. The child's own opacity stays 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // The child's own colour is white, so multiplying leaves the parent's colour unchanged.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(child->getOpacity(), 128);
    // The switches belong to the parent: with them off it stops passing its values down, and the
    // child shows its own.
    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    harness.step();
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 255, 255));
}

// Keeps every batch the renderer hands over.
class RecordingBackend : public RenderBackend {
public:
    void drawBatch(const DrawBatch& batch) override {
        // Copies the vertices out of the batch, so the test can look at them after the frame is
        // over.
        textures.push_back(batch.texture);
        vertices.insert(vertices.end(), batch.vertices, batch.vertices + batch.vertexCount);
    }
    std::vector<Texture2D*> textures;
    std::vector<Vertex> vertices;
};

TEST_F(NodeFixture, LayerColorDrawsOneSolidQuadTimesDisplayedOpacity) {
    RecordingBackend backend;
    Director::getInstance()->setRenderBackend(&backend);
    Node* holder = Node::create();
    holder->setOpacity(128);
    holder->setPosition(10, 20);
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 200), 100, 50);
    holder->addChild(layer);
    scene->addChild(holder);
    EXPECT_EQ(layer->getContentSize(), Size(100, 50));
    harness.step();
    ASSERT_EQ(backend.textures.size(), 1u);
    // A solid quad has no texture.
    EXPECT_EQ(backend.textures[0], nullptr);
    ASSERT_EQ(backend.vertices.size(), 4u);
    // The first vertex is the lower left corner at the holder's position and the last is the
    // opposite one, at 10 + 100 and 20 + 50.
    EXPECT_EQ(backend.vertices[0].position, Point(10, 20));
    EXPECT_EQ(backend.vertices[3].position, Point(110, 70));
    // Only alpha takes the opacity: 200 * 128 / 255 is about 100.4, stored as 100, and red stays
    // at 255.
    EXPECT_EQ(backend.vertices[0].color, Color4B(255, 0, 0, 100));
    // Fully transparent: nothing is queued.
    layer->setOpacity(0);
    backend.vertices.clear();
    harness.step();
    EXPECT_TRUE(backend.vertices.empty());
    // Without a size the layer covers the whole design area.
    EXPECT_EQ(LayerColor::create(Color4B::BLACK)->getContentSize(), Size(1242, 2208));
    // The backend is a local of this test, so the Director must let go of it before it is
    // destroyed.
    Director::getInstance()->setRenderBackend(nullptr);
}

TEST_F(NodeFixture, TagsAndRemoval) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Named* a = Named::create("a");
    parent->addChild(a, 0, 7);
    parent->addChild(Named::create("b"), 0, 8);
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(harness.findByTag(8)->getTag(), 8);
    // The search goes by type through the running scene, so the plain parent node is not counted.
    EXPECT_EQ(harness.findAll<Named>().size(), 2u);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(harness.findAll<Named>().empty());
}

} // namespace
