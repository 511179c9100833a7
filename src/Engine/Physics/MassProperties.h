#pragma once

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"

#include <array>

namespace pelto {

class Collider;
class Rigidbody;

// A body's mass spread over its solid colliders at uniform density: the centre of mass, the
// principal moments of inertia and the rotation of their axes, all in the body node's frame.
// Triggers and non-convex meshes carry no mass. A body without solid colliders is a unit ball at
// its node's origin.
struct MassProperties {
    float mass = 1;
    float volume = 0;
    Vector3 centerOfMass;
    Vector3 inertia{0.4f, 0.4f, 0.4f};
    Quaternion inertiaRotation;

    static MassProperties Compute(const Rigidbody& body);

    // Whether the collider adds to its body's mass.
    static bool IsSolid(const Collider& collider);

    // The inverse inertia applied to a world-space vector, for a body whose node is turned by
    // `nodeRotation`.
    Vector3 ApplyInverseInertia(Vector3 v, Quaternion nodeRotation) const;
    Vector3 ApplyInertia(Vector3 v, Quaternion nodeRotation) const;

    using Matrix3 = std::array<std::array<float, 3>, 3>;
    // Splits a symmetric matrix into its eigenvalues and the rotation whose columns are the axes.
    static void Diagonalize(const Matrix3& m, Vector3& values, Quaternion& rotation);
};

} // namespace pelto
