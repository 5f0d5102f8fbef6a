/*
 * Drives the ZoPhysics singleton, which ties scene nodes to Box2D bodies, and compares what the
 * nodes do with values worked out in metres or with a plain Box2D world. Sizes, positions and
 * speeds go in as points, are divided by the scale of 30 for Box2D, and come back to the nodes as
 * points after a step. The fixture resets the singleton around each test, because bodies, scale
 * and gravity would otherwise carry over. Time advances by direct calls to _step, except in the
 * start and stop test, where the harness's frames drive it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Game/ScreenGameLayer/UI/MainLayer/ZoPhysics.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using engine::Node;
using engine::Point;
using engine::Size;

namespace {

// Sixty of these steps make one second, so a body moving at 60 points a second covers about 60
// points in steps(60).
constexpr float kDt = 1.f / 60.f;

class ZoPhysicsTest : public ::testing::Test {
protected:
    // The scale is set before a test binds anything, since bodies take their size from it at bind
    // time. Gravity is restored as well, because some tests switch it off or change it halfway.
    void SetUp() override {
        physics = ZoPhysics::sharedPhysics();
        physics->stop();
        physics->unbindAll();
        physics->setScale(30.f);
        physics->getWorld()->SetGravity(b2Vec2(0.f, -10.f));
    }
    // Bodies hold references to their nodes, so they are dropped here, while the harness member
    // still exists.
    void TearDown() override {
        physics->stop();
        physics->unbindAll();
    }
    // The vector keeps the node alive after the autorelease pool is cleared, which some tests do
    // before counting references.
    Node* node(float x, float y) {
        Node* n = Node::create();
        n->setPosition(x, y);
        kept.pushBack(n);
        return n;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            physics->_step(kDt);
    }
    int bodyCount() const { return physics->getBodyCount(); }

    // Members are destroyed in reverse order, so being declared before kept means the harness
    // outlives the nodes released by that vector.
    testing_support::Harness harness;
    ZoPhysics* physics = nullptr;
    engine::RefVector<Node> kept;
};

} // namespace

TEST_F(ZoPhysicsTest, StartsWithTheGameDefaults) {
    EXPECT_EQ(ZoPhysics::sharedPhysics(), physics);
    EXPECT_FLOAT_EQ(physics->getScale(), 30.f);
    EXPECT_FALSE(physics->isRunning());
    EXPECT_EQ(physics->getParent(), nullptr);
}

// Half-extents are size / scale: a (10, 40) box at scale 30 is 20 x 80 points.
TEST_F(ZoPhysicsTest, BoxHalfExtentsAreSizeOverScale) {
    b2Body* body = physics->bindDynamicBodyOfPolygon(node(0, 0), Size(10, 40), 2.f, 1.f, 1.f);
    ASSERT_NE(body, nullptr);
    auto* shape = static_cast<b2PolygonShape*>(body->GetFixtureList()->GetShape());
    float maxX = 0, maxY = 0;
    for (int i = 0; i < shape->m_count; ++i) {
        maxX = std::fmax(maxX, shape->m_vertices[i].x);
        maxY = std::fmax(maxY, shape->m_vertices[i].y);
    }
    EXPECT_NEAR(maxX, 1.f / 3.f, 1e-5f);
    EXPECT_NEAR(maxY, 4.f / 3.f, 1e-5f);
    // Density times the full area: the box is 2/3 m by 8/3 m, so at density 2 it weighs about 3.56
    // kg.
    EXPECT_NEAR(body->GetMass(), 2.f * (2.f / 3.f) * (8.f / 3.f), 1e-4f);
    // Box2D never lets two fixtures with the same negative group collide, whatever their category
    // and mask bits say.
    EXPECT_EQ(body->GetFixtureList()->GetFilterData().groupIndex, -1);
    EXPECT_EQ(body->GetFixtureList()->GetFilterData().categoryBits, 1);
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetRestitution(), 1.f);
}

// A box of no size still gets a mass instead of infinities.
TEST_F(ZoPhysicsTest, ZeroSizeBoxStaysFinite) {
    Node* n = node(0, 300);
    b2Body* body = physics->bindDynamicBodyOfPolygon(n, Size(0, 0), 5.f, 1.f, 1.f);
    ASSERT_NE(body, nullptr);
    steps(30);
    // Checked apart from the height below, because a position of minus infinity would pass that
    // comparison.
    EXPECT_TRUE(std::isfinite(n->getPositionY()));
    EXPECT_LT(n->getPositionY(), 300.f);
}

// A coin of no size is a point of 1 kg that still bounces on the floor.
TEST_F(ZoPhysicsTest, ZeroRadiusCoinBouncesOnTheEdges) {
    physics->bindStaticBodyOfEdge(Point(0, 0), Point(-1000, 0), Point(1000, 0));
    Node* coin = node(0, 300);
    b2Body* body = physics->bindDynamicBodyOfCircle(coin, 0.f, Point(0, 0), 10.f, 1.f, 0.3f);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->GetMass(), 1.f);
    bool bounced = false;
    for (int i = 0; i < 240; ++i) {
        physics->_step(kDt);
        // The coin starts at rest and gravity only pulls it down, so an upward speed can only come
        // from the floor.
        bounced = bounced || body->GetLinearVelocity().y > 0.1f;
    }
    EXPECT_TRUE(bounced);
    // The 300 point drop is 10 m, so the coin lands after about 1.4 s at 14 m/s, and restitution
    // 0.3 sends it back at about 4.2 m/s. The later bounces are over well within the 4 seconds
    // stepped, leaving it near height 0.
    EXPECT_GT(coin->getPositionY(), -2.f);
    EXPECT_LT(coin->getPositionY(), 5.f);
}

// Group -1 bodies pass through each other; group 0 shapes stop them.
TEST_F(ZoPhysicsTest, CollisionGroups) {
    struct Case {
        const char* what;
        bool blocks;
    };
    const Case cases[] = {
        {"static box", false}, {"static circle", true}, {"edge", true}, {"dynamic box", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's obstacle and coin, so that each coin meets one obstacle
        // only.
        physics->unbindAll();
        std::string what = c.what;
        if (what == "static box")
            physics->bindStaticBodyOfPolygon(node(0, 0), Size(300, 10));
        else if (what == "static circle")
            physics->bindStaticBodyOfCircle(node(0, 0), 30.f);
        else if (what == "edge")
            physics->bindStaticBodyOfEdge(Point(0, 0), Point(-300, 0), Point(300, 0));
        else
            physics->bindDynamicBodyOfPolygon(node(0, 0), Size(300, 10), 1000.f, 1.f, 0.f)
                ->SetGravityScale(0.f);
        Node* coin = node(0, 150);
        physics->bindDynamicBodyOfCircle(coin, 15.f, Point(0, 0), 10.f, 1.f, 0.f);
        // Two seconds of free fall are about 20 m, or 600 points, which takes an unblocked coin
        // from 150 to about -450, far past the -100 limit.
        steps(120);
        if (c.blocks)
            EXPECT_GT(coin->getPositionY(), 0.f);
        else
            EXPECT_LT(coin->getPositionY(), -100.f);
    }
}

// Moving bodies drive their nodes (position, negated degrees); static bodies leave theirs alone.
TEST_F(ZoPhysicsTest, MovingBodiesCopyBackToTheirNodes) {
    physics->getWorld()->SetGravity(b2Vec2(0, 0));
    Node* still = node(10, 10);
    physics->bindStaticBodyOfCircle(still, 5.f);
    // Moved after the bind: if static bodies wrote back to their nodes, the steps below would
    // return it to (10, 10).
    still->setPosition(50, 50);
    Node* slider = node(0, 0);
    // The velocity is in points a second: 60 becomes 2 m/s, and one second of steps brings the
    // node to x = 60.
    b2Body* kinematic = physics->bindKinematicBodyOfCircle(slider, 5.f, Point(60, 0));
    EXPECT_TRUE(kinematic->IsAwake());
    Node* spinner = node(0, 100);
    b2Body* spin = physics->bindDynamicBodyOfPolygon(spinner, Size(10, 10), 1.f, 0.2f, 0.f);
    spin->SetAngularVelocity(1.f);
    steps(60);
    EXPECT_EQ(still->getPosition(), Point(50, 50));
    EXPECT_NEAR(slider->getPositionX(), 60.f, 0.5f);
    // Box2D angles are counterclockwise radians and node rotation is clockwise degrees, hence the
    // negative factor. One radian a second for one second gives about -57 degrees.
    EXPECT_NEAR(spinner->getRotation(), -57.29578f * spin->GetAngle(), 1e-3f);
    EXPECT_LT(spinner->getRotation(), -50.f);
}

TEST_F(ZoPhysicsTest, UnbindNodeLeavesTheNodeWhereItWas) {
    Node* coin = node(0, 300);
    // Drops the reference still pending from create, so that the count holds only lasting owners
    // and can be compared exactly.
    engine::AutoreleasePool::getInstance()->clear();
    unsigned refs = coin->getReferenceCount();
    physics->bindDynamicBodyOfCircle(coin, 5.f, Point(0, 0), 1.f, 1.f, 0.f);
    // A second body on the same node: unbindNode has to remove both, and each has to give back its
    // own reference.
    physics->bindDynamicBodyOfCircle(coin, 5.f, Point(0, 0), 1.f, 1.f, 0.f);
    EXPECT_EQ(coin->getReferenceCount(), refs + 2); // bodies keep their node
    steps(10);
    Point last = coin->getPosition();
    EXPECT_LT(last.y, 300.f);
    physics->unbindNode(coin);
    EXPECT_EQ(bodyCount(), 0);
    steps(10);
    EXPECT_EQ(coin->getPosition(), last);
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(coin->getReferenceCount(), refs);
}

// A parked body sits out of play holding its node, and comes back as a new bind would make it; while
// the world steps nothing is parked or brought back.
TEST_F(ZoPhysicsTest, AParkedBodyComesBackAsANewBindAndNothingParksWhileTheWorldSteps) {
    physics->bindStaticBodyOfEdge(Point(0, 0), Point(-500, 0), Point(500, 0));
    // This local hides the fixture's vector of the same name, but node() still stores into the
    // vector.
    Node* kept = node(100, 300);
    physics->bindDynamicBodyOfCircle(kept, 5.f, Point(40, 0), 10.f, 1.f, 0.3f);
    // Less than a second of falling leaves the coin in the air and moving, so the body is parked
    // with a speed and position that must not survive its return.
    steps(50);
    engine::AutoreleasePool::getInstance()->clear();
    const unsigned refs = kept->getReferenceCount();
    b2Body* parked = nullptr;
    ASSERT_TRUE(physics->parkNode(kept, &parked));
    ASSERT_NE(parked, nullptr);
    EXPECT_FALSE(parked->IsEnabled());
    const Point parkedAt = kept->getPosition();
    steps(20);
    EXPECT_EQ(kept->getPosition(), parkedAt) << "out of play";
    EXPECT_EQ(kept->getReferenceCount(), refs) << "still held by its body";

    // The returning body starts from where its node is now, so the node is placed before the
    // unpark call, just as it would be before a bind.
    kept->setPosition(-50.f, 250.f);
    physics->unparkBody(parked, Point(-300, 600));
    // A twin bound with the same values serves as the reference. The two coins overlap but share
    // group -1, so they do not disturb each other, and the positions can be compared exactly.
    Node* fresh = node(-50.f, 250.f);
    physics->bindDynamicBodyOfCircle(fresh, 5.f, Point(-300, 600), 10.f, 1.f, 0.3f);
    for (int i = 0; i < 120; ++i) {
        ASSERT_EQ(kept->getPosition(), fresh->getPosition()) << "step " << i;
        ASSERT_EQ(kept->getRotation(), fresh->getRotation()) << "step " << i;
        steps(1);
    }

    // Box2D calls BeginContact from inside its step, while the world is locked, which is the
    // moment when parking and unparking must have no effect.
    struct TriesWhileLocked : b2ContactListener {
        ZoPhysics* physics;
        Node* target;
        b2Body* body;
        int tries = 0;
        bool changed = false;
        void BeginContact(b2Contact*) override {
            ++tries;
            // Either a successful park or a disabled body counts as a change, and the flag stays
            // set once raised.
            changed = changed || physics->parkNode(target) || !body->IsEnabled();
            physics->unparkBody(body, Point(0, 10));
        }
    } listener;
    listener.physics = physics;
    listener.target = kept;
    listener.body = parked;
    // The coin's own world reports its contacts.
    parked->GetWorld()->SetContactListener(&listener);
    // At height 3 with radius 5 the coin already overlaps the floor, so a contact begins as soon
    // as the world steps. Parking and unparking is what moves the body to this spot.
    kept->setPosition(0.f, 3.f);
    physics->parkNode(kept);
    physics->unparkBody(parked, Point(0, -100));
    steps(30);
    // The listener is a local object and the world keeps a plain pointer to it, so it is detached
    // before the test returns.
    parked->GetWorld()->SetContactListener(nullptr);
    EXPECT_GT(listener.tries, 0);
    EXPECT_FALSE(listener.changed);
}

TEST_F(ZoPhysicsTest, UnbindBodyAndAllRemoveBodiesAndJoints) {
    b2Body* a = physics->bindStaticBodyOfPolygon(node(0, 0), Size(5, 5));
    b2Body* b = physics->bindDynamicBodyOfPolygon(node(0, -30), Size(5, 5), 1.f, 1.f, 1.f);
    ASSERT_NE(physics->createRopeJoint(a, b, 30.f), nullptr);
    // Box2D destroys a body's joints along with the body, so the rope goes although its other end
    // stays bound.
    physics->unbindBody(a);
    EXPECT_EQ(bodyCount(), 1);
    EXPECT_EQ(physics->getWorld()->GetJointCount(), 0);
    physics->bindStaticBodyOfEdge(Point(0, 0), Point(0, 0), Point(10, 0));
    physics->unbindAll();
    EXPECT_EQ(bodyCount(), 0);
}

// A rope holds at its maximum length and is slack below it; its two bodies do not collide.
TEST_F(ZoPhysicsTest, RopeJointLimitsTheLongestDistance) {
    b2Body* top = physics->bindStaticBodyOfPolygon(node(0, 0), Size(5, 5));
    Node* weight = node(0, -10);
    b2Body* hanging = physics->bindDynamicBodyOfPolygon(weight, Size(5, 5), 1.f, 1.f, 0.f);
    b2Joint* rope = physics->createRopeJoint(top, hanging, 60.f);
    ASSERT_NE(rope, nullptr);
    auto* distance = static_cast<b2DistanceJoint*>(rope);
    EXPECT_EQ(rope->GetType(), e_distanceJoint);
    // 60 points at scale 30 are 2 m.
    EXPECT_NEAR(distance->GetMaxLength(), 2.f, 1e-5f);
    // With no stiffness the joint has no spring, so the weight falls freely until the maximum
    // length stops it: from -10 down to -60 points here.
    EXPECT_FLOAT_EQ(distance->GetStiffness(), 0.f);
    EXPECT_FALSE(rope->GetCollideConnected());
    steps(180);
    EXPECT_NEAR(weight->getPositionY(), -60.f, 1.5f);
    // A joint needs two different bodies, so this request is refused with null.
    EXPECT_EQ(physics->createRopeJoint(top, top, 10.f), nullptr);
}

// A Box2D polygon takes from 3 to b2_maxPolygonVertices points. Counts just outside either end
// return null and must leave no body behind, so the final count is the one valid triangle.
TEST_F(ZoPhysicsTest, KinematicPolygonNeedsAValidVertexCount) {
    const Point tri[] = {{0, 0}, {30, 0}, {0, 30}};
    EXPECT_NE(physics->bindKinematicBodyOfPolygon(node(0, 0), tri, 3, Point(0, 0)), nullptr);
    EXPECT_EQ(physics->bindKinematicBodyOfPolygon(node(0, 0), tri, 2, Point(0, 0)), nullptr);
    Point many[b2_maxPolygonVertices + 1];
    EXPECT_EQ(physics->bindKinematicBodyOfPolygon(node(0, 0), many, b2_maxPolygonVertices + 1, Point(0, 0)),
              nullptr);
    EXPECT_EQ(bodyCount(), 1);
}

// Registered ahead of every other per-frame update; stop freezes the world until start.
TEST_F(ZoPhysicsTest, StartStepsBeforeOtherUpdatesAndStopFreezes) {
    // Records the coin's height during its own update, which shows whether physics has already
    // stepped in that frame.
    struct Probe : Node {
        Node* watched = nullptr;
        float seen = 0.f;
        void update(float) override { seen = watched->getPositionY(); }
    };
    auto* probe = new Probe();
    probe->init();
    probe->autorelease();
    Node* coin = node(0, 300);
    probe->watched = coin;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(probe);
    harness.runScene(scene);
    // Lower priorities run first, and this is nearly the lowest possible, so the probe sees the
    // new height only if physics is registered even earlier.
    probe->scheduleUpdateWithPriority(INT_MIN + 2);
    physics->bindDynamicBodyOfCircle(coin, 5.f, Point(0, 0), 1.f, 1.f, 0.f);

    physics->start();
    EXPECT_TRUE(physics->isRunning());
    harness.step(5);
    EXPECT_LT(coin->getPositionY(), 300.f);
    EXPECT_EQ(probe->seen, coin->getPositionY()); // the probe saw this frame's step

    physics->stop();
    EXPECT_FALSE(physics->isRunning());
    Point frozen = coin->getPosition();
    harness.step(10);
    EXPECT_EQ(coin->getPosition(), frozen);

    physics->start();
    harness.step(2);
    EXPECT_LT(coin->getPositionY(), frozen.y);
}

// Coins spilled from one spot into the edges' box, and a change of gravity: they move exactly as
// the same bodies do in one plain world, whatever worlds the wrapper keeps them in, step for step,
// bit for bit.
TEST_F(ZoPhysicsTest, SpilledCoinsMoveAsInOneWorld) {
    constexpr float kScale = 30.f;
    b2World plain(b2Vec2(0.f, -10.f));
    // Repeats the wrapper's edge settings in the plain world. Friction and group must match, or
    // the coins would part at their first contact with a wall.
    auto plainEdge = [&plain](b2BodyType type, b2Vec2 a, b2Vec2 b, b2Vec2 velocity) {
        b2BodyDef def;
        def.type = type;
        b2Body* body = plain.CreateBody(&def);
        b2EdgeShape edge;
        edge.SetTwoSided(a, b);
        b2FixtureDef fd;
        fd.shape = &edge;
        fd.friction = 0.2f;
        fd.filter.groupIndex = 0;
        body->CreateFixture(&fd);
        if (velocity.x != 0.f || velocity.y != 0.f) body->SetLinearVelocity(velocity);
    };
    const Point corners[4] = {{0, 0}, {600, 0}, {600, 900}, {0, 900}};
    for (int i = 0; i < 4; ++i) {
        // The modulo joins the last corner to the first, closing the box.
        physics->bindStaticBodyOfEdge(Point(0, 0), corners[i], corners[(i + 1) % 4]);
        plainEdge(b2_staticBody, b2Vec2(corners[i].x / kScale, corners[i].y / kScale),
                  b2Vec2(corners[(i + 1) % 4].x / kScale, corners[(i + 1) % 4].y / kScale), b2Vec2(0, 0));
    }
    std::vector<Node*> coins;
    std::vector<b2Body*> plainCoins;
    std::uint32_t seed = 7;
    // A small generator with a fixed seed, so a failure can be repeated. Unsigned overflow wraps
    // by definition, and the shift drops the low bits, which repeat soonest. From seed 7 the first
    // draw is 1025555898, or 4006077 after the shift.
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto spill = [&](int count) {
        for (int k = 0; k < count; ++k) {
            // Worked out once and given to both worlds, so a coin and its counterpart start alike.
            // The upward part grows from 200 to 2160 points a second over a spill of 50.
            const Point velocity((next(2) ? 1.f : -1.f) * static_cast<float>(next(1000)),
                                 200.f + 40.f * static_cast<float>(k));
            Node* coin = node(300.f, 600.f);
            physics->bindDynamicBodyOfCircle(coin, 0.f, velocity, 10.f, 1.f, 0.3f);
            coins.push_back(coin);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(300.f / kScale, 600.f / kScale);
            b2Body* body = plain.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = 0.f;
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.density = 10.f;
            fd.friction = 1.f;
            fd.restitution = 0.3f;
            fd.filter.groupIndex = -1;
            body->CreateFixture(&fd);
            // A circle of radius 0 has no area and so no mass from its density; 1 kg is set by
            // hand to match the wrapper's coin. This follows CreateFixture, which recalculates the
            // mass from the shapes.
            b2MassData mass{1.f, b2Vec2(0, 0), 0.f};
            body->SetMassData(&mass);
            body->SetLinearVelocity(b2Vec2(velocity.x / kScale, velocity.y / kScale));
            body->SetAwake(true);
            plainCoins.push_back(body);
        }
    };
    for (int step = 0; step < 240; ++step) {
        if (step % 20 == 0) spill(50);
        // Changed through the one world that getWorld returns, yet it has to reach coins in any
        // other world the wrapper steps.
        if (step == 120) {
            physics->getWorld()->SetGravity(b2Vec2(0.f, -70.f));
            plain.SetGravity(b2Vec2(0.f, -70.f));
        }
        physics->_step(kDt);
        // The iteration counts are part of the result: the solver has to do the same work on both
        // sides for the positions to be equal bit for bit.
        plain.Step(kDt, 8, 3);
        for (std::size_t i = 0; i < coins.size(); ++i) {
            const b2Vec2& p = plainCoins[i]->GetPosition();
            // The plain position is scaled by the same multiplication, so rounding adds no
            // difference and exact equality can be asked for.
            ASSERT_EQ(coins[i]->getPosition(), Point(kScale * p.x, kScale * p.y))
                << "coin " << i << " step " << step;
        }
    }
    // Four edges, and 12 spills (steps 0, 20, up to 220) of 50 coins.
    EXPECT_EQ(bodyCount(), 4 + 600);
}

// Moving scenery bound while coins fly elsewhere stops them all the same (they meet a copy that
// follows it); coins bound after it share its world, so a dynamic edge feels them. A rope between
// bodies of two worlds cannot be made.
TEST_F(ZoPhysicsTest, MovingSceneryMeetsEveryCoinAndRopesStayInOneWorld) {
    // With gravity off, bodies move only through the velocities given here and the contacts that
    // follow.
    physics->getWorld()->SetGravity(b2Vec2(0.f, 0.f));
    Node* early = node(0, 100);
    b2Body* earlyBody = physics->bindDynamicBodyOfCircle(early, 15.f, Point(0, -300), 10.f, 1.f, 0.f);
    b2Body* box = physics->bindDynamicBodyOfPolygon(node(0, 200), Size(5, 5), 1.f, 1.f, 0.f);
    // The early coin was bound before any moving scenery and is not in the box's world, and a
    // Box2D joint cannot span two worlds.
    EXPECT_EQ(physics->createRopeJoint(earlyBody, box, 50.f), nullptr);
    // A floor rising to meet the early coin.
    b2Body* lift = physics->bindKinematicBodyOfEdge(Point(0, -200), Point(-50, 0), Point(50, 0), Point(0, 0));
    // Set on the body itself after the bind, so the copy that the early coin meets must follow
    // later changes too. The lift rises 150 points a second while the coin falls 300, closing the
    // 285 point gap in about 0.63 s, inside the one second stepped.
    lift->SetLinearVelocity(b2Vec2(0.f, 150.f / 30.f));
    b2Body* plank = physics->bindDynamicBodyOfEdge(Point(0, 400), Point(-50, 0), Point(50, 0), Point(0, 0),
                                                   1.f, 0.2f, 0.f);
    Node* late = node(0, 500);
    b2Body* lateBody = physics->bindDynamicBodyOfCircle(late, 15.f, Point(0, -300), 10.f, 1.f, 0.f);
    EXPECT_EQ(lateBody->GetWorld(), physics->getWorld());
    // The same box now accepts a rope, because the late coin lives in its world. At 500 points the
    // rope is longer than the distance of 300, so it starts slack.
    EXPECT_NE(physics->createRopeJoint(lateBody, box, 500.f), nullptr);
    steps(60);
    EXPECT_LT(plank->GetLinearVelocity().y, -0.1f) << "the late coin pushed the plank";
    // Body positions are in metres, so they are multiplied by the scale before being compared with
    // a node's points.
    EXPECT_GT(late->getPositionY(), plank->GetPosition().y * 30.f) << "and stayed on it";
    EXPECT_GT(early->getPositionY(), lift->GetPosition().y * 30.f) << "the early coin rides the lift";
    // The coin was sent downwards, so an upward speed shows that the lift caught it and carries
    // it.
    EXPECT_GT(earlyBody->GetLinearVelocity().y, 0.f);
}
