#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/scene/Node.h"

// The process-wide physics world: binds scene nodes to Box2D bodies in screen points, steps the
// world once per frame before every other update and copies each moving body's position and
// angle back to its node. Every length, position and velocity passed in is in points (points
// per second); the world works in metres, points / scale. Bodies bound to a node start at the
// node's position (parent coordinates) with angle 0 and keep the node alive until unbound.
//
// Collision groups: static boxes, dynamic circles and dynamic boxes share group -1 and never
// meet each other; edges, static and kinematic circles and kinematic polygons collide with all.
//
// Dynamic circles (the battle's coins) meet nothing but group 0 bodies, the scenery, so they are
// kept out of the main world: in worlds of their own, a few dozen each, beside a copy of the
// scenery. A spill of coins from one spot then never fills a broad phase with pairs that the
// groups reject, and every body moves as it would in one world. For what the game does not bind:
// while moving scenery (kinematic bodies of group 0, dynamic edges) exists, new circles join the
// main world; circles already elsewhere meet a kinematic copy that follows the original every
// step (a dynamic edge does not feel them); a rope between bodies of two worlds cannot be made.
class ZoPhysics : public engine::Node {
public:
    // The shared world, created and initialised on first use; never destroyed.
    static ZoPhysics* sharedPhysics();
    static ZoPhysics* getInstance() { return sharedPhysics(); }
    // Ends the instance and its world (bodies release their nodes); the next call makes a new one. For tests
    // that run many cases in one process.
    static void destroyInstance();

    // World with gravity (0, -10) m/s2, scale 30 points per metre, not running.
    bool init() override;

    // Edge bodies (no node); the edge's ends are relative to the body position.
    b2Body* bindStaticBodyOfEdge(const engine::Point& position, const engine::Point& start,
                                 const engine::Point& end);
    b2Body* bindKinematicBodyOfEdge(const engine::Point& position, const engine::Point& start,
                                    const engine::Point& end, const engine::Point& velocity);
    b2Body* bindDynamicBodyOfEdge(const engine::Point& position, const engine::Point& start,
                                  const engine::Point& end, const engine::Point& velocity, float density,
                                  float friction, float restitution);

    b2Body* bindStaticBodyOfCircle(engine::Node* node, float radius);
    b2Body* bindKinematicBodyOfCircle(engine::Node* node, float radius, const engine::Point& velocity);
    b2Body* bindDynamicBodyOfCircle(engine::Node* node, float radius, const engine::Point& velocity,
                                    float density, float friction, float restitution);

    // Boxes have half-extents of size / scale: twice the given size in each direction.
    b2Body* bindStaticBodyOfPolygon(engine::Node* node, const engine::Size& size);
    // A convex polygon from 3 to b2_maxPolygonVertices vertices in node coordinates; null otherwise.
    b2Body* bindKinematicBodyOfPolygon(engine::Node* node, const engine::Point* vertices, int count,
                                       const engine::Point& velocity);
    b2Body* bindDynamicBodyOfPolygon(engine::Node* node, const engine::Size& size, float density,
                                     float friction, float restitution);

    // Destroys the body and its joints.
    void unbindBody(b2Body* body);
    // Takes the node's bodies out of play without destroying them, to be used again for it: they
    // neither move nor collide, and still hold the node. False (nothing done) while the world
    // steps, when Box2D changes nothing; true, too, for a node without bodies. *parked (when
    // given) is one of them, or null.
    bool parkNode(engine::Node* node, b2Body** parked = nullptr);
    // Puts a parked body back into play as the bind that made it would make it anew: at its node's
    // position, angle 0, with the velocity (points per second), awake. Nothing while the world steps.
    void unparkBody(b2Body* body, const engine::Point& velocity);
    // Destroys every body bound to the node; the node stays where it was.
    void unbindNode(engine::Node* node);
    void unbindAll();

    // A rope between the two bodies' origins, at most maxLength points long; the two bodies do not
    // collide. Null for bodies of two worlds.
    b2Joint* createRopeJoint(b2Body* bodyA, b2Body* bodyB, float maxLength);

    // Registers the frame step ahead of every other per-frame update; stop unregisters it.
    void start();
    void stop();
    bool isRunning() const override { return _running; }

    // Points per metre (not the node's drawing scale).
    void setScale(float scale) override;
    float getScale() const override { return _scale; }

    // The main world. Its gravity is every world's: the others take it before each step.
    b2World* getWorld() const { return _world; }
    // Bodies bound here and not yet unbound, in every world (copies of the scenery not counted);
    // with inPlay, only those not parked.
    int getBodyCount(bool inPlay = false) const;
    // The node bound to a body, or null.
    static engine::Node* nodeOfBody(const b2Body* body);
    // A body bound to the node (the last one bound), or null.
    b2Body* bodyOfNode(const engine::Node* node) const;

    // The node's own update, then one world step.
    void update(float dt) override;
    void _step(float dt);

private:
    ZoPhysics() = default;
    // Any world is stepping: no body may be made, changed or destroyed.
    bool isLocked() const;
    b2Body* makeBody(b2World* world, b2BodyType type, const engine::Point& position, engine::Node* node,
                     const engine::Point& velocity);
    void addFixture(b2Body* body, const b2Shape& shape, float density, float friction, float restitution,
                    int group);
    // The scenery body (group 0) just made in the main world, copied into every circle world.
    b2Body* shareScenery(b2Body* body);
    void copyScenery(b2Body* original, b2World* into);
    // The scenery copies take their originals' places and speeds; the other worlds the main gravity.
    void syncWorlds();
    // Where a new dynamic circle goes.
    b2World* worldForCircle();
    void destroyBody(b2Body* body);
    b2Vec2 toWorld(const engine::Point& p) const { return b2Vec2(p.x / _scale, p.y / _scale); }

    static ZoPhysics* _shared;

    float _scale = 30.f;
    b2World* _world = nullptr;
    bool _running = false;
    bool _stepping = false;

    struct CircleWorld {
        b2World* world;
        int circles; // bound to it, parked or not
    };
    std::vector<CircleWorld> _circleWorlds;
    // Scenery of the main world in the order bound, with its copy in each circle world (in the
    // order of _circleWorlds).
    struct Scenery {
        b2Body* original;
        std::vector<b2Body*> copies;
    };
    std::vector<Scenery> _scenery;
    int _movingScenery = 0;
    int _bodies = 0;
    // Every body bound to a node, so a coin's removal looks up its body instead of walking the
    // world's list.
    std::unordered_multimap<const engine::Node*, b2Body*> _bodiesOfNode;
    // The storage unbindNode reuses.
    std::vector<b2Body*> _doomedStorage;
};
