/*
 * Checks actions that take no time: visibility, placement, callbacks and removal of the node.
 * Special weight lies on lifetimes, since a callback holds a reference to its target and an action
 * may remove the very node it runs on. WatchedNode tells through a flag when it is deleted, and
 * Listener records its calls, so the tests can see whether anything ran after the removal.
 */
#include <string>
#include <vector>

#include "support/ActionFixture.h"

using namespace engine;

namespace {

// A node that reports its deletion, and a listener with methods in the selector style.
class WatchedNode : public Node {
public:
    // The flag belongs to the caller and must outlive the node, because the destructor writes to
    // it.
    explicit WatchedNode(bool* deleted) : _deleted(deleted) {}
    ~WatchedNode() override { *_deleted = true; }
    static WatchedNode* make(bool* deleted) {
        auto* n = new WatchedNode(deleted);
        n->init();
        // Gives up the reference from new, so that a parent can become the sole owner and removal
        // from it deletes the node.
        n->autorelease();
        return n;
    }

private:
    bool* _deleted;
};

// Target for callbacks, reference counted so that a test can see who holds it.
class Listener : public Ref {
public:
    void called() { calls.push_back("called"); }
    void withNode(Ref* sender) {
        calls.push_back("withNode");
        // Stored without a reference, good for comparing addresses but not for keeping the node
        // alive.
        sender_ = sender;
    }
    // Takes the node out of its parent while the node's own action is still in the middle of a
    // step.
    void removeSender(Ref* sender) {
        calls.push_back("remove");
        static_cast<Node*>(sender)->removeFromParent();
    }
    void late() { calls.push_back("late"); }

    std::vector<std::string> calls;
    Ref* sender_ = nullptr;
};

} // namespace

class InstantActions : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        listener = new Listener();
    }
    // The fixture is taken down first, so the listener still exists if actions are let go there;
    // then the reference from new is released.
    void TearDown() override {
        ActionFixture::TearDown();
        listener->release();
    }
    Listener* listener = nullptr;
};

TEST_F(InstantActions, VisibilityAndPlacement) {
    struct Case {
        const char* name;
        bool before;
        ActionInstant* (*make)();
        bool after;
    } cases[] = {
        {"Show", false, []() -> ActionInstant* { return Show::create(); }, true},
        {"Hide", true, []() -> ActionInstant* { return Hide::create(); }, false},
        {"Toggle on", false, []() -> ActionInstant* { return ToggleVisibility::create(); }, true},
        {"Toggle off", true, []() -> ActionInstant* { return ToggleVisibility::create(); }, false},
    };
    // The same node serves all rows, so its visibility is set before each action. Toggle appears
    // in both directions, as one row alone could not tell it from Show or Hide.
    for (const auto& c : cases) {
        node->setVisible(c.before);
        node->runAction(c.make());
        frames(1);
        EXPECT_EQ(node->isVisible(), c.after) << c.name;
    }
    node->runAction(Place::create(Point(3.f, -4.f)));
    frames(1);
    EXPECT_EQ(node->getPosition(), Point(3.f, -4.f));
}

TEST_F(InstantActions, CallFuncRetainsItsTargetAndCallFuncNPassesTheNode) {
    auto* call = CallFunc::create(listener, &Listener::called);
    ASSERT_NE(call, nullptr);
    // One reference comes from new in SetUp, the other from the callback action.
    EXPECT_EQ(listener->getReferenceCount(), 2u);
    node->runAction(
        Sequence::create({DelayTime::create(0.2f), call, CallFuncN::create(listener, &Listener::withNode)}));
    // The delay of 0.2 s lasts 12 frames: nothing may be called by frame 11, and both callbacks
    // run on frame 12.
    frames(11);
    EXPECT_TRUE(listener->calls.empty());
    frames(1);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"called", "withNode"}));
    EXPECT_EQ(listener->sender_, node);
    frames(1);
    // The finished actions are gone and so are their references to the listener.
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    // Without a target or without a method there is nothing to call, and the factories answer
    // null.
    EXPECT_EQ(CallFunc::create(nullptr, callfunc_selector(&Listener::called)), nullptr);
    EXPECT_EQ(CallFuncN::create(listener, SEL_CallFuncN(nullptr)), nullptr);
}

// The fade of 0.1 s ends on frame 6, and the removal follows in that same step. The callback
// placed after it must not run, and the endless rotation must stop as well.
TEST_F(InstantActions, RemoveSelfRemovesAndCleansUpTheNode) {
    bool deleted = false;
    auto* watched = WatchedNode::make(&deleted);
    root->addChild(watched);
    watched->runAction(RepeatForever::create(RotateBy::create(0.1f, 10.f)));
    watched->runAction(Sequence::create(
        {FadeOut::create(0.1f), RemoveSelf::create(), CallFunc::create(listener, &Listener::late)}));
    frames(5);
    EXPECT_FALSE(deleted);
    frames(1);
    // Only the parent held it: removed with clean-up, its other actions stopped, and gone.
    EXPECT_TRUE(deleted);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_TRUE(listener->calls.empty());
    // Further frames would step an action that had stayed registered for the deleted node.
    frames(10);

    // A node without a parent is left as it is.
    auto* loose = Node::create();
    // No parent holds or enters this node, so the test keeps a reference and calls onEnter and
    // onExit itself.
    loose->retain();
    loose->onEnter();
    loose->runAction(RemoveSelf::create());
    frames(1);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 0u);
    loose->onExit();
    loose->release();
}

// The callback on frame 6 deletes the node while its sequence is being stepped. The rest of the
// sequence, the move and the late call, must be dropped, also when a repeat around it has rounds
// left.
TEST_F(InstantActions, CallbackThatRemovesItsOwnNodeStopsTheRestOfTheSequence) {
    struct Case {
        const char* name;
        bool wrapInRepeat;
        float delayAfter;
    } cases[] = {
        {"mid-sequence", false, 0.2f},
        {"a move right after the call", false, 0.f},
        {"inside a repeat", true, 0.1f},
    };
    for (const auto& c : cases) {
        listener->calls.clear();
        bool deleted = false;
        auto* watched = WatchedNode::make(&deleted);
        root->addChild(watched);
        // With a delay of 0 the entry is null, which a sequence skips, so the move follows the
        // callback directly.
        FiniteTimeAction* seq = Sequence::create(
            {DelayTime::create(0.1f), CallFuncN::create(listener, &Listener::removeSender),
             c.delayAfter > 0.f ? DelayTime::create(c.delayAfter) : nullptr,
             MoveBy::create(0.1f, Point(5, 5)), CallFunc::create(listener, &Listener::late)});
        if (c.wrapInRepeat) seq = Repeat::create(seq, 3);
        watched->runAction(seq);
        // Long enough for the longest case to play out if it wrongly went on: three rounds of 0.3
        // s are 54 frames.
        frames(60);
        EXPECT_TRUE(deleted) << c.name;
        EXPECT_EQ(listener->calls, (std::vector<std::string>{"remove"})) << c.name;
    }
    EXPECT_EQ(root->getChildrenCount(), 1u);
}
