#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

class NavigationWorld;

// Walks its node over the engine's navigation mesh. All agents of an engine move together, once a
// frame right after Update, and steer around each other. The node stands on the mesh (its position
// is the agent's feet) and turns about y towards where it is going at `angularSpeed`.
//
// Moving the node by hand while enabled puts the agent where the node now is (on the nearest point of
// the mesh), as Warp does; disabling takes the agent out and leaves the node where it stands, with
// no destination. Without a mesh the agent logs one error and stands still until there is one.
class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;         // top speed, metres per second
    float angularSpeed = 120;   // turning, degrees per second
    float acceleration = 8;     // metres per second squared, speeding up and braking
    float stoppingDistance = 0; // it stops this close to the end of its path
    float radius = 0.5f;        // how much room it keeps from other agents
    float height = 2;
    // Halts where it is (braking at `acceleration`) and keeps the destination; false walks on.
    bool isStopped = false;

    // Heads for the point of the mesh nearest to `target`. False, with nothing changed, when the
    // agent is disabled or there is no mesh (or the target is not a finite point).
    bool SetDestination(Vector3 target);
    // Where it is heading: the point on the mesh that SetDestination chose.
    Vector3 destination() const { return destination_; }
    // Along the path to its end; 0 with no destination.
    float remainingDistance() const;
    Vector3 velocity() const;
    // Whether it is on its way somewhere: from SetDestination until it stops at the end.
    bool hasPath() const { return heading_; }
    // Moves the agent (and its node) at once to the point of the mesh nearest to `position`; it keeps
    // its destination. False when disabled, without a mesh or with no mesh near.
    bool Warp(Vector3 position);
    // Forgets the destination; the agent brakes to a halt.
    void ResetPath();

    // Whether the agent stands on the mesh and moves with the others.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;

    int crowdIndex_ = -1;
    bool hasDestination_ = false; // a destination was given (and not reset)
    bool heading_ = false;        // and it has not arrived yet
    Vector3 destination_;
    Vector3 pathEnd_;         // where the path ended when it arrived
    Vector3 placed_;          // the node's position as the agent last left it
    float remainingHint_ = 0; // along the path, when the end was in sight last frame; < 0 when not
    bool noMeshReported_ = false;
};

} // namespace pelto
