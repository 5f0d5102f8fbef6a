/*
 * Runs Box2D for scene nodes: binding calls make bodies at the nodes' positions, and each step
 * copies the moving bodies' positions and angles back to the nodes. Besides the main world there
 * are circle worlds, each holding a limited number of dynamic circles plus copies of the scenery
 * they can hit. That split works because the circles share a negative group and never collide with
 * one another. A bound node is retained until its body is destroyed, and binding or unbinding does
 * nothing while a step runs. Calling start registers update with the scheduler, which then drives
 * the steps.
 */
#include "ZoPhysics.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/base/Borrowed.h"
#include "engine/runtime/Scheduler.h"

using engine::Node;
using engine::Point;
using engine::Size;

ZoPhysics* ZoPhysics::_shared = nullptr;

namespace {

// Box2D cannot give a box of zero area a mass (it divides by the area); a zero-size box
// becomes the smallest one it handles.
constexpr float kMinHalfExtent = b2_linearSlop;

} // namespace

ZoPhysics* ZoPhysics::sharedPhysics() {
    if (!_shared) {
        _shared = new ZoPhysics();
        _shared->init();
    }
    return _shared;
}

void ZoPhysics::destroyInstance() {
    ZoPhysics* physics = _shared;
    if (!physics) return;
    _shared = nullptr;
    physics->stop();
    // Goes before the worlds are deleted: it walks their bodies and gives back the reference held
    // on each bound node.
    physics->unbindAll();
    delete physics->_world;
    physics->_world = nullptr;
    for (CircleWorld& w : physics->_circleWorlds)
        delete w.world;
    physics->_circleWorlds.clear();
    physics->release();
}

bool ZoPhysics::init() {
    if (!Node::init()) return false;
    _world = new b2World(b2Vec2(0.f, -10.f));
    // Node units per metre: at 30, a node at x 60 has its body at x 2.
    _scale = 30.f;
    _running = false;
    // No drawer is installed, so this draws nothing.
    _world->DebugDraw();
    return true;
}

Node* ZoPhysics::nodeOfBody(const b2Body* body) {
    return body ? reinterpret_cast<Node*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

b2Body* ZoPhysics::bodyOfNode(const Node* node) const {
    auto found = _bodiesOfNode.find(node);
    return found == _bodiesOfNode.end() ? nullptr : found->second;
}

// Without inPlay, parked bodies count too. With 40 circles in circle worlds, 5 of them parked, and
// one edge, the answers are 41 and 36.
int ZoPhysics::getBodyCount(bool inPlay) const {
    if (!inPlay) return _bodies;
    int n = 0;
    for (const b2Body* b = _world->GetBodyList(); b; b = b->GetNext())
        n += b->IsEnabled() ? 1 : 0;
    // Elsewhere only the circles are ours; the rest copies the scenery.
    for (const CircleWorld& w : _circleWorlds)
        for (const b2Body* b = w.world->GetBodyList(); b; b = b->GetNext())
            n += b->GetType() == b2_dynamicBody && b->IsEnabled() ? 1 : 0;
    return n;
}

// The main world is not locked while a circle world steps, so the flag covers the whole pass over
// the worlds.
bool ZoPhysics::isLocked() const {
    return _stepping || _world->IsLocked();
}

b2Body* ZoPhysics::makeBody(b2World* world, b2BodyType type, const Point& position, Node* node,
                            const Point& velocity) {
    // Bodies cannot be made while the world steps; Box2D would answer null.
    if (isLocked()) return nullptr;
    b2BodyDef def;
    def.type = type;
    def.position = toWorld(position);
    def.angle = 0.f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(node);
    b2Body* body = world->CreateBody(&def);
    if (!body) return nullptr;
    ++_bodies;
    // The body moves the node every frame, so it keeps the node until it goes.
    if (node) {
        node->retain();
        _bodiesOfNode.emplace(node, body);
    }
    if (type != b2_staticBody && (velocity.x != 0.f || velocity.y != 0.f)) {
        body->SetLinearVelocity(toWorld(velocity));
        body->SetAwake(true);
    }
    return body;
}

// Call it once the fixtures are on: a copy takes only those present at that moment. Copies are
// appended in the order of the circle worlds, here and in worldForCircle, so copies[i] lies in
// _circleWorlds[i], which destroyBody relies on.
b2Body* ZoPhysics::shareScenery(b2Body* body) {
    if (!body) return nullptr;
    _scenery.push_back(Scenery{body, {}});
    if (body->GetType() != b2_staticBody) ++_movingScenery;
    for (CircleWorld& w : _circleWorlds)
        copyScenery(body, w.world);
    return body;
}

void ZoPhysics::copyScenery(b2Body* original, b2World* into) {
    b2BodyDef def;
    // A copy only stands in the way; what moves it is its original.
    def.type = original->GetType() == b2_staticBody ? b2_staticBody : b2_kinematicBody;
    def.position = original->GetPosition();
    def.angle = original->GetAngle();
    def.linearVelocity = original->GetLinearVelocity();
    def.angularVelocity = original->GetAngularVelocity();
    def.awake = original->IsAwake();
    def.enabled = original->IsEnabled();
    b2Body* copy = into->CreateBody(&def);
    for (const b2Fixture* f = original->GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = 0.f;
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.restitutionThreshold = f->GetRestitutionThreshold();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        copy->CreateFixture(&fd);
    }
    for (Scenery& scenery : _scenery)
        if (scenery.original == original) scenery.copies.push_back(copy);
}

// Brings the copies to their originals' state before a step, picking up what was parked, moved or
// given a new speed since the last one. Kinematic copies then travel on their own during the step,
// and the next call removes any drift.
void ZoPhysics::syncWorlds() {
    if (_circleWorlds.empty()) return;
    const b2Vec2 gravity = _world->GetGravity();
    for (CircleWorld& w : _circleWorlds) {
        const b2Vec2 g = w.world->GetGravity();
        if (g.x != gravity.x || g.y != gravity.y) w.world->SetGravity(gravity);
    }
    for (Scenery& scenery : _scenery) {
        const b2Body* original = scenery.original;
        for (b2Body* copy : scenery.copies) {
            if (copy->IsEnabled() != original->IsEnabled()) copy->SetEnabled(original->IsEnabled());
            const b2Vec2& p = original->GetPosition();
            const b2Vec2& q = copy->GetPosition();
            if (p.x != q.x || p.y != q.y || original->GetAngle() != copy->GetAngle())
                copy->SetTransform(p, original->GetAngle());
            if (copy->GetType() == b2_staticBody) continue;
            copy->SetLinearVelocity(original->GetLinearVelocity());
            copy->SetAngularVelocity(original->GetAngularVelocity());
        }
    }
}

// Takes a place in the world it answers, so call it only when the circle is about to be made.
// Without moving scenery, 70 circles fill worlds of 32, 32 and 6; a place freed by destroyBody is
// used again before a new world is added.
b2World* ZoPhysics::worldForCircle() {
    // Moving scenery shares its world with the circles bound while it exists: a dynamic edge is
    // pushed by what it meets, and Box2D may meet a circle's contacts with it in another order
    // elsewhere.
    if (_movingScenery > 0) return _world;
    // A few dozen circles a world: a spill's pairs stay within that many.
    constexpr int kCirclesPerWorld = 32;
    for (CircleWorld& w : _circleWorlds) {
        if (w.circles < kCirclesPerWorld) {
            ++w.circles;
            return w.world;
        }
    }
    auto* world = new b2World(_world->GetGravity());
    // The count starts at 1 for the circle now being bound. The existing scenery must be copied in
    // as well, or the circles here would pass through it.
    _circleWorlds.push_back(CircleWorld{world, 1});
    for (Scenery& scenery : _scenery)
        copyScenery(scenery.original, world);
    return world;
}

// CreateFixture clones the shape, so callers may pass a temporary. Category and mask let
// everything meet, but two fixtures sharing a negative group never collide: -1 keeps circles and
// boxes off each other while they still hit group 0 scenery.
void ZoPhysics::addFixture(b2Body* body, const b2Shape& shape, float density, float friction,
                           float restitution, int group) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.friction = friction;
    fd.restitution = restitution;
    fd.isSensor = false;
    fd.filter.categoryBits = 1;
    fd.filter.maskBits = 0xFFFF;
    fd.filter.groupIndex = static_cast<int16>(group);
    body->CreateFixture(&fd);
    // This Box2D leaves a dynamic body whose shapes have no area (a circle of radius 0, an
    // edge) without mass, so it would never fall; such a body weighs 1 kg, as in earlier versions.
    if (body->GetType() == b2_dynamicBody && body->GetMass() <= 0.f) {
        b2MassData mass;
        mass.mass = 1.f;
        mass.center.SetZero();
        mass.I = 0.f;
        body->SetMassData(&mass);
    }
}

namespace {

b2EdgeShape edgeShape(const b2Vec2& a, const b2Vec2& b) {
    b2EdgeShape edge;
    edge.SetTwoSided(a, b);
    return edge;
}

} // namespace

// The ends are relative to the position: at (100, 50), an edge from (0, 0) to (300, 0) reaches
// (400, 50). No node is attached, so the returned body is the handle for unbindBody.
b2Body* ZoPhysics::bindStaticBodyOfEdge(const Point& position, const Point& start, const Point& end) {
    b2Body* body = makeBody(_world, b2_staticBody, position, nullptr, Point());
    if (body) addFixture(body, edgeShape(toWorld(start), toWorld(end)), 0.f, 0.2f, 0.f, 0);
    return shareScenery(body);
}

b2Body* ZoPhysics::bindKinematicBodyOfEdge(const Point& position, const Point& start, const Point& end,
                                           const Point& velocity) {
    b2Body* body = makeBody(_world, b2_kinematicBody, position, nullptr, velocity);
    if (body) addFixture(body, edgeShape(toWorld(start), toWorld(end)), 0.f, 0.2f, 0.f, 0);
    return shareScenery(body);
}

// Counts as moving scenery, so circles bound while it exists join it in the main world and can
// push it; circles already in a circle world meet a kinematic copy, which they cannot push.
b2Body* ZoPhysics::bindDynamicBodyOfEdge(const Point& position, const Point& start, const Point& end,
                                         const Point& velocity, float density, float friction,
                                         float restitution) {
    b2Body* body = makeBody(_world, b2_dynamicBody, position, nullptr, velocity);
    if (body) addFixture(body, edgeShape(toWorld(start), toWorld(end)), density, friction, restitution, 0);
    return shareScenery(body);
}

namespace {

b2CircleShape circleShape(float radius) {
    b2CircleShape circle;
    circle.m_radius = radius;
    return circle;
}

} // namespace

b2Body* ZoPhysics::bindStaticBodyOfCircle(Node* node, float radius) {
    if (!node) return nullptr;
    b2Body* body = makeBody(_world, b2_staticBody, node->getPosition(), node, Point());
    if (body) addFixture(body, circleShape(radius / _scale), 0.f, 0.2f, 0.f, 0);
    return shareScenery(body);
}

b2Body* ZoPhysics::bindKinematicBodyOfCircle(Node* node, float radius, const Point& velocity) {
    if (!node) return nullptr;
    b2Body* body = makeBody(_world, b2_kinematicBody, node->getPosition(), node, velocity);
    if (body) addFixture(body, circleShape(radius / _scale), 0.f, 0.2f, 0.f, 0);
    return shareScenery(body);
}

b2Body* ZoPhysics::bindDynamicBodyOfCircle(Node* node, float radius, const Point& velocity, float density,
                                           float friction, float restitution) {
    if (!node) return nullptr;
    // Checked before worldForCircle, which would otherwise take a place for a circle that makeBody
    // then refuses.
    if (isLocked()) return nullptr;
    b2Body* body = makeBody(worldForCircle(), b2_dynamicBody, node->getPosition(), node, velocity);
    // At scale 30 a radius of 15 becomes 0.5 m.
    if (body) addFixture(body, circleShape(radius / _scale), density, friction, restitution, -1);
    return body;
}

namespace {

b2PolygonShape boxShape(const Size& size, float scale) {
    b2PolygonShape box;
    box.SetAsBox(std::max(size.width / scale, kMinHalfExtent), std::max(size.height / scale, kMinHalfExtent));
    return box;
}

} // namespace

// Not shared with the circle worlds: its group -1 is the circles' own, so they would pass through
// it anyway.
b2Body* ZoPhysics::bindStaticBodyOfPolygon(Node* node, const Size& size) {
    if (!node) return nullptr;
    b2Body* body = makeBody(_world, b2_staticBody, node->getPosition(), node, Point());
    if (body) addFixture(body, boxShape(size, _scale), 0.f, 0.2f, 0.f, -1);
    return body;
}

b2Body* ZoPhysics::bindKinematicBodyOfPolygon(Node* node, const Point* vertices, int count,
                                              const Point& velocity) {
    if (!node || !vertices || count < 3 || count > b2_maxPolygonVertices) return nullptr;
    b2Vec2 points[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i)
        points[i] = toWorld(vertices[i]);
    b2PolygonShape polygon;
    polygon.Set(points, count);
    b2Body* body = makeBody(_world, b2_kinematicBody, node->getPosition(), node, velocity);
    if (body) addFixture(body, polygon, 0.f, 0.2f, 0.f, 0);
    return shareScenery(body);
}

b2Body* ZoPhysics::bindDynamicBodyOfPolygon(Node* node, const Size& size, float density, float friction,
                                            float restitution) {
    if (!node) return nullptr;
    b2Body* body = makeBody(_world, b2_dynamicBody, node->getPosition(), node, Point());
    if (body) addFixture(body, boxShape(size, _scale), density, friction, restitution, -1);
    return body;
}

// Expects a non-null body and no step in progress. The node is released last, since that may run
// its destructor, which can come back here for other nodes and must find the records settled.
void ZoPhysics::destroyBody(b2Body* body) {
    Node* node = nodeOfBody(body);
    b2World* world = body->GetWorld();
    if (world == _world) {
        auto scenery = std::find_if(_scenery.begin(), _scenery.end(),
                                    [body](const Scenery& s) { return s.original == body; });
        if (scenery != _scenery.end()) {
            for (std::size_t i = 0; i < scenery->copies.size(); ++i)
                _circleWorlds[i].world->DestroyBody(scenery->copies[i]);
            if (body->GetType() != b2_staticBody) --_movingScenery;
            _scenery.erase(scenery);
        }
    } else {
        for (CircleWorld& w : _circleWorlds)
            if (w.world == world) --w.circles;
    }
    if (node) {
        auto range = _bodiesOfNode.equal_range(node);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == body) {
                _bodiesOfNode.erase(it);
                break;
            }
        }
    }
    world->DestroyBody(body);
    --_bodies;
    if (node) node->release();
}

void ZoPhysics::unbindBody(b2Body* body) {
    if (!body || isLocked()) return;
    destroyBody(body);
}

// Disabling takes the body out of the simulation but keeps its record and its hold on the node, so
// unparkBody can bring it back. A node with no body still answers true, with parked left null;
// with several bodies, parked gets the last one.
bool ZoPhysics::parkNode(Node* node, b2Body** parked) {
    if (parked) *parked = nullptr;
    if (!node || isLocked()) return false;
    auto range = _bodiesOfNode.equal_range(node);
    for (auto it = range.first; it != range.second; ++it) {
        it->second->SetEnabled(false);
        if (parked) *parked = it->second;
    }
    return true;
}

void ZoPhysics::unparkBody(b2Body* body, const Point& velocity) {
    if (!body || isLocked()) return;
    const Node* node = nodeOfBody(body);
    // Moved while still disabled, so that enabling puts the shapes into the broad phase at the new
    // place. The angle restarts at 0, and a body without a node goes to the origin.
    body->SetTransform(toWorld(node ? node->getPosition() : Point()), 0.f);
    body->SetLinearVelocity(b2Vec2(0.f, 0.f));
    body->SetAngularVelocity(0.f);
    body->SetEnabled(true);
    if (body->GetType() != b2_staticBody && (velocity.x != 0.f || velocity.y != 0.f))
        body->SetLinearVelocity(toWorld(velocity));
    body->SetAwake(true);
}

void ZoPhysics::unbindNode(Node* node) {
    if (!node || isLocked()) return;
    // Coins go one by one every frame: the list reuses the kept storage (and a node's teardown
    // that comes back here for another node makes its own).
    engine::Borrowed<b2Body*> doomed(_doomedStorage);
    auto range = _bodiesOfNode.equal_range(node);
    for (auto it = range.first; it != range.second; ++it)
        doomed->push_back(it->second);
    // Keep the node alive across its last release so callers may still use it.
    node->retain();
    for (b2Body* b : *doomed)
        destroyBody(b);
    node->autorelease();
}

// Lists the bodies first, as destroying one would break the walk. From the circle worlds only the
// dynamic ones are taken: the copies there go with their originals in destroyBody.
void ZoPhysics::unbindAll() {
    if (isLocked()) return;
    std::vector<b2Body*> all;
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext())
        all.push_back(b);
    for (const CircleWorld& w : _circleWorlds)
        for (b2Body* b = w.world->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody) all.push_back(b);
    for (b2Body* b : all)
        destroyBody(b);
}

// A joint cannot span two worlds, so two valid circles may still get null. Box2D destroys the
// joint together with either body, and a kept pointer must not be used after that.
b2Joint* ZoPhysics::createRopeJoint(b2Body* bodyA, b2Body* bodyB, float maxLength) {
    if (!bodyA || !bodyB || bodyA == bodyB || bodyA->GetWorld() != bodyB->GetWorld() || isLocked())
        return nullptr;
    // A rope is a distance joint that only limits the longest distance and has no spring.
    b2DistanceJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.localAnchorA.SetZero();
    def.localAnchorB.SetZero();
    def.maxLength = maxLength / _scale;
    def.length = def.maxLength;
    def.minLength = 0.f;
    def.stiffness = 0.f;
    def.damping = 0.f;
    def.collideConnected = false;
    return bodyA->GetWorld()->CreateJoint(&def);
}

void ZoPhysics::start() {
    _running = true;
    getScheduler()->scheduleUpdate(engine::schedule_selector(&ZoPhysics::update), this, INT_MIN + 1, false);
}

void ZoPhysics::stop() {
    _running = false;
    getScheduler()->unscheduleUpdateForTarget(this);
}

// Existing bodies keep their metres, so set it before binding: a body at x 2, made at scale 30 for
// a node at 60, would move that node to 80 at scale 40.
void ZoPhysics::setScale(float scale) {
    // A zero or negative scale would turn every conversion into infinities.
    if (scale > 0.f) _scale = scale;
}

void ZoPhysics::update(float dt) {
    Node::update(dt);
    _step(dt);
}

// Syncs first, so the circles meet the scenery as it stands at the start of the step, and moves
// nodes only after all worlds have advanced by the same dt.
void ZoPhysics::_step(float dt) {
    syncWorlds();
    _stepping = true;
    _world->Step(dt, 8, 3);
    for (CircleWorld& w : _circleWorlds)
        w.world->Step(dt, 8, 3);
    _stepping = false;
    auto copyBack = [this](b2World* world) {
        for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
            // A parked body leaves its node free to be placed elsewhere. Edges and scenery copies
            // drop out below, as they carry no node.
            if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
            Node* node = nodeOfBody(b);
            if (!node) continue;
            const b2Vec2& p = b->GetPosition();
            node->setPosition(_scale * p.x, _scale * p.y);
            // Radians become degrees with the sign turned: an angle of 0.5 gives about -28.65.
            node->setRotation(-57.29578f * b->GetAngle());
        }
    };
    copyBack(_world);
    for (CircleWorld& w : _circleWorlds)
        copyBack(w.world);
}
