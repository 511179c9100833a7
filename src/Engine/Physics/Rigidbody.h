#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Physics/CollisionDetectionMode.h"
#include "Engine/Physics/ForceMode.h"

#include <cstdint>

namespace pelto {

struct BodySlot;
struct MassProperties;

// Makes its object move under physics: gravity, forces and contacts with the colliders on this
// object and below it (up to another body). A dynamic body writes its placement back to its node
// after every physics step; a kinematic one follows its node and pushes dynamic bodies aside.
// Velocities are in world space, the angular one in radians per second.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    // Throws std::invalid_argument unless the mass is finite and above zero.
    void SetMass(float value);
    // Linear and angular damping per second; negative values count as 0.
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);

    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(Vector3 value);
    Vector3 angularVelocity() const { return angularVelocity_; }
    // Clamped to maxAngularVelocity.
    void SetAngularVelocity(Vector3 value);
    // The fastest the body may spin, radians per second (7 unless set; negative counts as 0).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float value);

    // In the node's frame. Computed from the colliders (uniform density) until it is set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    // Back to the computed centre.
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // The principal moments of inertia and the rotation of their axes in the node's frame.
    Vector3 inertiaTensor() const;
    Quaternion inertiaTensorRotation() const;
    // Sets the principal moments (about the same axes) instead of computing them from the colliders;
    // each must be finite and above zero (std::invalid_argument otherwise).
    void SetInertiaTensor(Vector3 principal);
    void ResetInertiaTensor();

    // Force and Acceleration act over the next step; Impulse and VelocityChange at once. A kinematic
    // body ignores them all. Non-finite vectors are ignored with a logged error.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition` along the line to the centre of mass, applied at the point
    // of the body's colliders nearest to the explosion. It falls off linearly from full strength at the
    // centre to nothing at `explosionRadius` (a radius of 0 reaches everywhere at full strength);
    // a body farther away than the radius gets nothing. `upwardsModifier` lowers the centre the push
    // is taken from, so bodies are thrown upward.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    // Discrete unless set.
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode value);

    // A body at rest for a while sleeps until something touches or pushes it.
    bool IsSleeping() const { return sleeping_; }
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    void Changed();
    // The colliders' mass properties with what was set by hand in their place.
    MassProperties Mass() const;
    void ApplyImpulse(Vector3 linear, Vector3 angular);
    static bool Finite(Vector3 v);

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    bool sleeping_ = false;
    bool sleepRequested_ = false;
    bool wakeRequested_ = false;
    Vector3 velocity_;
    Vector3 angularVelocity_;
    bool velocityDirty_ = false;
    // Force and torque gathered for the next step (world space).
    Vector3 force_;
    Vector3 torque_;
    bool inertiaSet_ = false;
    Vector3 inertia_;
    bool centerOfMassSet_ = false;
    Vector3 centerOfMass_;
    uint64_t settingsVersion_ = 0;
    BodySlot* slot_ = nullptr;
};

} // namespace pelto
