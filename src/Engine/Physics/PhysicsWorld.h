#pragma once

#include "Engine/Math/Vector3.h"
#include "Engine/Physics/RaycastHit.h"

#include <memory>
#include <vector>

namespace pelto {

class Collider;
class Engine;
class Joint;
class Rigidbody;

// One engine's physics: its colliders and bodies, stepped once per fixed step inside the frame
// (after FixedUpdate), with the contacts of each step reported in the frame's contact phase. A run
// repeats exactly for the same fixed step and the same scene built in the same order.
//
// Nodes and bodies meet here: before each step and each query, colliders and kinematic bodies take
// their nodes' placement (and any node moved by hand carries its dynamic body with it); after each
// step, dynamic bodies write theirs back. Only what changed since is looked at again: nodes by their
// change version, geometry by the colliders' word.
class PhysicsWorld {
public:
    // The world of this engine, made (and hooked into its frame) on first use; it lives as long as
    // the engine does.
    static PhysicsWorld& Of(Engine& engine);
    static PhysicsWorld* Find(const Engine& engine);

    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 gravity() const;
    void SetGravity(Vector3 value);

    // One step of `seconds`: take the nodes' placement, simulate, write dynamic bodies back and note
    // the contacts that began. The frame calls it; tests and benchmarks may too.
    void Step(float seconds);
    // Calls OnTriggerEnter / OnCollisionEnter for the contacts the last step began.
    void DispatchContacts();
    // Brings colliders and bodies up to date with their nodes now.
    void SyncTransforms();

    // Queries see the colliders as their nodes stand when called. Triggers are hit too. A zero or
    // non-finite direction, a negative distance or a non-finite origin meets nothing; the direction
    // need not be unit length. Hits come nearest first, one per collider.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask);
    // A sphere swept from `origin`; a collider it overlaps at the start is hit at distance 0, with the
    // collider's point nearest the start as the point and the reverse direction as the normal. Throws
    // std::invalid_argument for a negative or non-finite radius.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                    int layerMask);
    std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                          int layerMask);
    // Colliders within `radius` of `position` (touching counts). Throws std::invalid_argument for a
    // negative or non-finite radius.
    std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask);
    bool CheckSphere(Vector3 position, float radius, int layerMask);

    int colliderCount() const;
    int bodyCount() const;
    // Joints that hold their bodies now.
    int jointCount() const;

    // Queries look only at the colliders whose boxes lie near them (on by default). Off, they test
    // every collider, as a reference the culled answers must equal exactly.
    void SetQueryCulling(bool on);

    // The library side, defined in the backend only.
    struct Impl;

private:
    friend class Collider;
    friend class Joint;
    friend class Rigidbody;

    explicit PhysicsWorld(Engine& engine);

    void Add(Collider& collider);
    void Add(Rigidbody& body);
    static void Detach(Collider& collider);
    static void Detach(Rigidbody& body);
    void Add(Joint& joint);
    static void Detach(Joint& joint);
    static bool Holds(const Joint& joint);
    // Two colliders now ignore each other: any contact the library keeps between them goes.
    static void PairIgnored(Collider& a, Collider& b);
    // A collider's geometry or trigger flag changed: the next sync looks at it again.
    static void ShapeChanged(Collider& collider);

    std::unique_ptr<Impl> impl_;
};

} // namespace pelto
