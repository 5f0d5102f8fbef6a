/*
 * Checks reference counting and the small base types built around it. Tracked objects add to a
 * counter as they die, so the tests can tell exactly which release, pool drain or container change
 * ended a life. The remaining tests cover callback equality and dispatch, and the inverse of
 * affine transforms.
 */
#include <gtest/gtest.h>

#include "engine/base/AffineTransform.h"
#include "engine/base/Callback.h"
#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"

using namespace engine;

namespace {

struct Tracked : Ref {
    // The counter is borrowed, so it must outlive the object; the tests declare it before anything
    // that points to it.
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
    void onCall(Ref* sender) { lastSender = sender; }
    Ref* lastSender = nullptr;
};

TEST(Ref, AutoreleasedObjectLivesUntilDrainUnlessRetained) {
    int deaths = 0;
    auto* kept = new Tracked(&deaths);
    kept->autorelease();
    // The count goes from 1 to 2 here, and the drain takes back one, leaving the 1 checked below;
    // dropped goes from 1 to 0 and dies.
    kept->retain();
    auto* dropped = new Tracked(&deaths);
    dropped->autorelease();
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, ObjectAutoreleasedDuringDrainWaitsForNextDrain) {
    int deaths = 0;
    struct Chain : Tracked {
        using Tracked::Tracked;
        ~Chain() override {
            // Runs in the middle of a drain, so next joins the pool while the pool is being
            // emptied. It must survive that drain and die in the following one.
            if (next) next->autorelease();
        }
        Ref* next = nullptr;
    };
    auto* first = new Chain(&deaths);
    first->next = new Tracked(&deaths);
    first->autorelease();
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(deaths, 1);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(deaths, 2);
}

TEST(RefVector, RetainsWhileHeldAndReleasesOnRemovalAndDestruction) {
    int deaths = 0;
    {
        RefVector<Tracked> list;
        auto* a = new Tracked(&deaths);
        auto* b = new Tracked(&deaths);
        list.pushBack(a);
        list.pushBack(b);
        // Gives up the creator's references, leaving the list as sole owner; erasing a therefore
        // destroys it at once.
        a->release();
        b->release();
        EXPECT_EQ(deaths, 0);
        EXPECT_TRUE(list.eraseObject(a));
        EXPECT_EQ(deaths, 1);
        EXPECT_FALSE(list.contains(a));
        // The copy takes references of its own, so clearing the original leaves b alive until copy
        // goes out of scope.
        RefVector<Tracked> copy = list;
        list.clear();
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(copy.getIndex(b), 0);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(Callback, EqualWhenTargetAndMethodAreEqual) {
    int deaths = 0;
    Tracked a(&deaths), b(&deaths);
    Callback ca(&a, &Tracked::onCall), ca2(&a, &Tracked::onCall), cb(&b, &Tracked::onCall);
    EXPECT_EQ(ca, ca2);
    EXPECT_NE(ca, cb);
    // The argument is the sender, not the target: onCall runs on a and stores &b.
    ca(&b);
    EXPECT_EQ(a.lastSender, &b);
    EXPECT_FALSE(static_cast<bool>(Callback()));
}

TEST(AffineTransform, InverseUndoesRotationScaleAndTranslation) {
    AffineTransform t = AffineTransform::identity().translated(10, -4).rotated(0.7f).scaled(2, 3);
    Point p(3.5f, -1.25f);
    Point back = t.inverse().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    // Four zeros give a determinant of 0, so no inverse exists and identity is the expected
    // fallback.
    AffineTransform singular = AffineTransform::make(0, 0, 0, 0, 5, 5);
    EXPECT_EQ(singular.inverse(), AffineTransform::identity());
}

} // namespace
