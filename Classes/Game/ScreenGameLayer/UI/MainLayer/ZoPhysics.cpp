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
    physics->unbindAll();
    delete physics->_world;
    physics->_world = nullptr;
    physics->release();
}

bool ZoPhysics::init() {
    if (!Node::init()) return false;
    _world = new b2World(b2Vec2(0.f, -10.f));
    _scale = 30.f;
    _running = false;
    // No drawer is installed, so this draws nothing.
    _world->DebugDraw();
    return true;
}

Node* ZoPhysics::nodeOfBody(const b2Body* body) {
    return body ? reinterpret_cast<Node*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

b2Body* ZoPhysics::makeBody(b2BodyType type, const Point& position, Node* node, const Point& velocity) {
    // Bodies cannot be made while the world steps; Box2D would answer null.
    if (_world->IsLocked()) return nullptr;
    b2BodyDef def;
    def.type = type;
    def.position = toWorld(position);
    def.angle = 0.f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(node);
    b2Body* body = _world->CreateBody(&def);
    if (!body) return nullptr;
    // The body moves the node every frame, so it keeps the node until it goes.
    if (node) node->retain();
    if (type != b2_staticBody && (velocity.x != 0.f || velocity.y != 0.f)) {
        body->SetLinearVelocity(toWorld(velocity));
        body->SetAwake(true);
    }
    return body;
}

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

b2Body* ZoPhysics::bindStaticBodyOfEdge(const Point& position, const Point& start, const Point& end) {
    b2Body* body = makeBody(b2_staticBody, position, nullptr, Point());
    if (body) addFixture(body, edgeShape(toWorld(start), toWorld(end)), 0.f, 0.2f, 0.f, 0);
    return body;
}

b2Body* ZoPhysics::bindKinematicBodyOfEdge(const Point& position, const Point& start, const Point& end,
                                           const Point& velocity) {
    b2Body* body = makeBody(b2_kinematicBody, position, nullptr, velocity);
    if (body) addFixture(body, edgeShape(toWorld(start), toWorld(end)), 0.f, 0.2f, 0.f, 0);
    return body;
}

b2Body* ZoPhysics::bindDynamicBodyOfEdge(const Point& position, const Point& start, const Point& end,
                                         const Point& velocity, float density, float friction,
                                         float restitution) {
    b2Body* body = makeBody(b2_dynamicBody, position, nullptr, velocity);
    if (body) addFixture(body, edgeShape(toWorld(start), toWorld(end)), density, friction, restitution, 0);
    return body;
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
    b2Body* body = makeBody(b2_staticBody, node->getPosition(), node, Point());
    if (body) addFixture(body, circleShape(radius / _scale), 0.f, 0.2f, 0.f, 0);
    return body;
}

b2Body* ZoPhysics::bindKinematicBodyOfCircle(Node* node, float radius, const Point& velocity) {
    if (!node) return nullptr;
    b2Body* body = makeBody(b2_kinematicBody, node->getPosition(), node, velocity);
    if (body) addFixture(body, circleShape(radius / _scale), 0.f, 0.2f, 0.f, 0);
    return body;
}

b2Body* ZoPhysics::bindDynamicBodyOfCircle(Node* node, float radius, const Point& velocity, float density,
                                           float friction, float restitution) {
    if (!node) return nullptr;
    b2Body* body = makeBody(b2_dynamicBody, node->getPosition(), node, velocity);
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

b2Body* ZoPhysics::bindStaticBodyOfPolygon(Node* node, const Size& size) {
    if (!node) return nullptr;
    b2Body* body = makeBody(b2_staticBody, node->getPosition(), node, Point());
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
    b2Body* body = makeBody(b2_kinematicBody, node->getPosition(), node, velocity);
    if (body) addFixture(body, polygon, 0.f, 0.2f, 0.f, 0);
    return body;
}

b2Body* ZoPhysics::bindDynamicBodyOfPolygon(Node* node, const Size& size, float density, float friction,
                                            float restitution) {
    if (!node) return nullptr;
    b2Body* body = makeBody(b2_dynamicBody, node->getPosition(), node, Point());
    if (body) addFixture(body, boxShape(size, _scale), density, friction, restitution, -1);
    return body;
}

void ZoPhysics::destroyBody(b2Body* body) {
    Node* node = nodeOfBody(body);
    _world->DestroyBody(body);
    if (node) node->release();
}

void ZoPhysics::unbindBody(b2Body* body) {
    if (!body || _world->IsLocked()) return;
    destroyBody(body);
}

bool ZoPhysics::parkNode(Node* node, b2Body** parked) {
    if (parked) *parked = nullptr;
    if (!node || _world->IsLocked()) return false;
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext()) {
        if (nodeOfBody(b) != node) continue;
        b->SetEnabled(false);
        if (parked) *parked = b;
    }
    return true;
}

void ZoPhysics::unparkBody(b2Body* body, const Point& velocity) {
    if (!body || _world->IsLocked()) return;
    const Node* node = nodeOfBody(body);
    body->SetTransform(toWorld(node ? node->getPosition() : Point()), 0.f);
    body->SetLinearVelocity(b2Vec2(0.f, 0.f));
    body->SetAngularVelocity(0.f);
    body->SetEnabled(true);
    if (body->GetType() != b2_staticBody && (velocity.x != 0.f || velocity.y != 0.f))
        body->SetLinearVelocity(toWorld(velocity));
    body->SetAwake(true);
}

void ZoPhysics::unbindNode(Node* node) {
    if (!node || _world->IsLocked()) return;
    // Coins go one by one every frame: the list reuses the kept storage (and a node's teardown
    // that comes back here for another node makes its own).
    engine::Borrowed<b2Body*> doomed(_doomedStorage);
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext())
        if (nodeOfBody(b) == node) doomed->push_back(b);
    // Keep the node alive across its last release so callers may still use it.
    node->retain();
    for (b2Body* b : *doomed)
        destroyBody(b);
    node->autorelease();
}

void ZoPhysics::unbindAll() {
    if (_world->IsLocked()) return;
    std::vector<b2Body*> all;
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext())
        all.push_back(b);
    for (b2Body* b : all)
        destroyBody(b);
}

b2Joint* ZoPhysics::createRopeJoint(b2Body* bodyA, b2Body* bodyB, float maxLength) {
    if (!bodyA || !bodyB || bodyA == bodyB || _world->IsLocked()) return nullptr;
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
    return _world->CreateJoint(&def);
}

void ZoPhysics::start() {
    _running = true;
    getScheduler()->scheduleUpdate(engine::schedule_selector(&ZoPhysics::update), this, INT_MIN + 1, false);
}

void ZoPhysics::stop() {
    _running = false;
    getScheduler()->unscheduleUpdateForTarget(this);
}

void ZoPhysics::setScale(float scale) {
    // A zero or negative scale would turn every conversion into infinities.
    if (scale > 0.f) _scale = scale;
}

void ZoPhysics::update(float dt) {
    Node::update(dt);
    _step(dt);
}

void ZoPhysics::_step(float dt) {
    _world->Step(dt, 8, 3);
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
        Node* node = nodeOfBody(b);
        if (!node) continue;
        const b2Vec2& p = b->GetPosition();
        node->setPosition(_scale * p.x, _scale * p.y);
        node->setRotation(-57.29578f * b->GetAngle());
    }
}
