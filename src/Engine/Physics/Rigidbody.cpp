/*
 * Holds a body's settings and motion and turns pushes into changes the physics world can pick up.
 * Setters check their input, store it and bump a version counter, while velocity and sleep calls
 * raise dirty, wake or sleep flags instead. Pushes take two paths: Force and Acceleration gather
 * in the force and torque sums for the next step, while Impulse and VelocityChange alter the
 * velocities at once through ApplyImpulse. Mass properties are computed afresh from the colliders
 * on each request, with inertia and centre set by hand taking precedence where they are read.
 */
#include "Engine/Physics/Rigidbody.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/MassProperties.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

// Shortens a vector to maxLength and keeps its direction; shorter ones pass unchanged. With a
// limit of 7, (6, 8, 0) has squared length 100 against 49, so it is scaled by 7/10 to (4.2, 5.6,
// 0). The square root is taken only when scaling is needed.
Vector3 ClampLength(Vector3 v, float maxLength) {
    float len2 = v.SqrMagnitude();
    if (len2 > maxLength * maxLength && len2 > 0) {
        return v * (maxLength / std::sqrt(len2));
    }
    return v;
}

} // namespace

Rigidbody::~Rigidbody() {
    if (slot_) {
        PhysicsWorld::Detach(*this);
    }
}

bool Rigidbody::Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Counts up rather than setting a flag, so a change shows by comparison with a remembered value.
// Velocities, gathered forces and sleep requests have flags or sums of their own and leave it
// alone.
void Rigidbody::Changed() {
    ++settingsVersion_;
}

void Rigidbody::SetMass(float value) {
    // Written as a negated test because NaN fails every comparison and would slip through `value
    // <= 0`. AddForce later divides by this mass.
    if (!(value > 0) || !std::isfinite(value)) {
        throw std::invalid_argument("a rigid body's mass must be finite and above zero, not " +
                                    std::to_string(value));
    }
    mass_ = value;
    Changed();
}

void Rigidbody::SetDrag(float value) {
    // NaN also ends up as 0 here, since it is not greater than 0.
    drag_ = value > 0 ? value : 0;
    Changed();
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag_ = value > 0 ? value : 0;
    Changed();
}

void Rigidbody::SetUseGravity(bool value) {
    // Setting the value it already has neither wakes the body nor bumps the version.
    if (value != useGravity_) {
        useGravity_ = value;
        wakeRequested_ = true;
        Changed();
    }
}

void Rigidbody::SetIsKinematic(bool value) {
    if (value != isKinematic_) {
        isKinematic_ = value;
        // Drops what was gathered under the old mode, so a push from before the switch does not
        // act after it. The velocities are kept.
        force_ = torque_ = Vector3();
        wakeRequested_ = true;
        Changed();
    }
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
    if (value != collisionDetection_) {
        collisionDetection_ = value;
        Changed();
    }
}

void Rigidbody::SetVelocity(Vector3 value) {
    if (!Finite(value)) {
        Log::Errorf("Rigidbody on \"{}\": ignored a non-finite velocity", gameObject().name);
        return;
    }
    velocity_ = value;
    velocityDirty_ = true;
    wakeRequested_ = true;
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
    if (!Finite(value)) {
        Log::Errorf("Rigidbody on \"{}\": ignored a non-finite angular velocity", gameObject().name);
        return;
    }
    angularVelocity_ = ClampLength(value, maxAngularVelocity_);
    velocityDirty_ = true;
    wakeRequested_ = true;
}

void Rigidbody::SetMaxAngularVelocity(float value) {
    maxAngularVelocity_ = value > 0 ? value : 0;
    // A lowered limit applies at once to the present spin, not just to later changes.
    angularVelocity_ = ClampLength(angularVelocity_, maxAngularVelocity_);
    velocityDirty_ = true;
}

Vector3 Rigidbody::centerOfMass() const {
    return centerOfMassSet_ ? centerOfMass_ : MassProperties::Compute(*this).centerOfMass;
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    if (!Finite(local)) {
        throw std::invalid_argument("a centre of mass must be finite");
    }
    centerOfMass_ = local;
    centerOfMassSet_ = true;
    Changed();
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMassSet_ = false;
    Changed();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * centerOfMass();
}

MassProperties Rigidbody::Mass() const {
    MassProperties mp = MassProperties::Compute(*this);
    if (inertiaSet_) {
        mp.inertia = inertia_;
    }
    return mp;
}

Vector3 Rigidbody::inertiaTensor() const {
    return Mass().inertia;
}

void Rigidbody::SetInertiaTensor(Vector3 principal) {
    if (!Finite(principal) || !(principal.x > 0) || !(principal.y > 0) || !(principal.z > 0)) {
        throw std::invalid_argument("an inertia tensor needs finite moments above zero");
    }
    inertia_ = principal;
    inertiaSet_ = true;
    Changed();
}

void Rigidbody::ResetInertiaTensor() {
    inertiaSet_ = false;
    Changed();
}

Quaternion Rigidbody::inertiaTensorRotation() const {
    return MassProperties::Compute(*this).inertiaRotation;
}

// Expects finite changes in velocity, already divided by mass or inertia. Only the spin is
// clamped; linear speed has no limit here.
void Rigidbody::ApplyImpulse(Vector3 linear, Vector3 angular) {
    velocity_ += linear;
    angularVelocity_ = ClampLength(angularVelocity_ + angular, maxAngularVelocity_);
    velocityDirty_ = true;
    wakeRequested_ = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Errorf("Rigidbody on \"{}\": ignored a non-finite force", gameObject().name);
        return;
    }
    if (isKinematic_) {
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        force_ += force;
        wakeRequested_ = true;
        break;
    case ForceMode::Acceleration:
        // Uses the mass at the time of the call: an acceleration of 3 on a mass of 2 adds a force
        // of 6, which a later SetMass does not rescale.
        force_ += force * mass_;
        wakeRequested_ = true;
        break;
    case ForceMode::Impulse:
        ApplyImpulse(force / mass_, Vector3());
        break;
    case ForceMode::VelocityChange:
        ApplyImpulse(force, Vector3());
        break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!Finite(torque)) {
        Log::Errorf("Rigidbody on \"{}\": ignored a non-finite torque", gameObject().name);
        return;
    }
    if (isKinematic_) {
        return;
    }
    const Quaternion r = transform().rotation();
    switch (mode) {
    case ForceMode::Force:
        torque_ += torque;
        wakeRequested_ = true;
        break;
    case ForceMode::Acceleration:
        // Inertia differs by axis, so the wanted angular acceleration becomes a torque through the
        // tensor turned by the body's present rotation.
        torque_ += Mass().ApplyInertia(torque, r);
        wakeRequested_ = true;
        break;
    case ForceMode::Impulse:
        ApplyImpulse(Vector3(), Mass().ApplyInverseInertia(torque, r));
        break;
    case ForceMode::VelocityChange:
        ApplyImpulse(Vector3(), torque);
        break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!Finite(force) || !Finite(position)) {
        Log::Errorf("Rigidbody on \"{}\": ignored a non-finite force or position", gameObject().name);
        return;
    }
    if (isKinematic_) {
        return;
    }
    const MassProperties mp = Mass();
    const Transform& t = transform();
    // Takes the computed centre from `mp` instead of calling worldCenterOfMass(), which would work
    // out the mass properties a second time.
    const Vector3 com = t.position() + t.rotation() * (centerOfMassSet_ ? centerOfMass_ : mp.centerOfMass);
    const Vector3 arm = position - com;
    switch (mode) {
    case ForceMode::Force:
        force_ += force;
        torque_ += Vector3::Cross(arm, force);
        wakeRequested_ = true;
        break;
    case ForceMode::Acceleration:
        force_ += force * mass_;
        torque_ += Vector3::Cross(arm, force * mass_);
        wakeRequested_ = true;
        break;
    case ForceMode::Impulse:
        // With mass 2, an impulse of (0, 0, 10) at arm (1, 0, 0) adds 5 to the z velocity and
        // passes an angular impulse of (0, -10, 0) through the inverse inertia.
        ApplyImpulse(force / mass_, mp.ApplyInverseInertia(Vector3::Cross(arm, force), t.rotation()));
        break;
    case ForceMode::VelocityChange:
        // Multiplying by the mass gives the impulse that would cause this velocity change, so the
        // spin matches it.
        ApplyImpulse(force, mp.ApplyInverseInertia(Vector3::Cross(arm, force * mass_), t.rotation()));
        break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(explosionForce) || !Finite(explosionPosition) || !std::isfinite(explosionRadius) ||
        !std::isfinite(upwardsModifier)) {
        Log::Errorf("Rigidbody on \"{}\": ignored an explosion with a non-finite value", gameObject().name);
        return;
    }
    if (isKinematic_) {
        return;
    }
    // The push lands where the explosion first meets the body: the nearest point of its colliders.
    const Vector3 com = worldCenterOfMass();
    // Stays the centre of mass when no solid collider belongs to this body.
    Vector3 at = com;
    float best = std::numeric_limits<float>::infinity();
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) {
        // The search covers the whole subtree, so colliders attached to another body further down
        // must be skipped.
        if (!MassProperties::IsSolid(*c) || c->attachedRigidbody() != this) {
            continue;
        }
        Vector3 p = c->ClosestPoint(explosionPosition);
        float d = (p - explosionPosition).SqrMagnitude();
        if (d < best) {
            best = d;
            at = p;
        }
    }
    const float distance = (at - explosionPosition).Magnitude();
    const float radius = std::abs(explosionRadius);
    if (radius > 0 && distance > radius) {
        return;
    }
    // Force 100, radius 5 and a nearest point 2 away give 100 * (1 - 2/5) = 60. The distance is
    // from the true centre; upwardsModifier changes only the direction.
    const float strength = radius > 0 ? explosionForce * (1 - distance / radius) : explosionForce;
    Vector3 direction = (com - (explosionPosition - Vector3(0, upwardsModifier, 0))).Normalized();
    // The centre of mass can coincide with the lowered explosion centre, leaving no direction to
    // push along.
    if (direction == Vector3::Zero()) {
        direction = Vector3::Up();
    }
    AddForceAtPosition(direction * strength, at, mode);
}

void Rigidbody::Sleep() {
    // Sleep and WakeUp each cancel the other's pending request, so the later call wins. Sleeping
    // also discards motion and any forces gathered for the next step.
    sleepRequested_ = true;
    wakeRequested_ = false;
    sleeping_ = true;
    velocity_ = angularVelocity_ = Vector3();
    force_ = torque_ = Vector3();
    velocityDirty_ = true;
}

void Rigidbody::WakeUp() {
    wakeRequested_ = true;
    sleepRequested_ = false;
    sleeping_ = false;
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(engine()).Add(*this);
}

void Rigidbody::OnDisable() {
    PhysicsWorld::Detach(*this);
}

} // namespace pelto
