#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

class Collider;
class Rigidbody;
class Transform;

// What a ray or sphere sweep met. The collider reads as empty once it has been destroyed.
struct RaycastHit {
    // Where the ray met the surface (for a sweep: where the sphere touched it).
    Vector3 point;
    // The surface normal there, unit length, pointing back at the caster.
    Vector3 normal;
    // From the origin along the direction; 0 for a sweep that starts overlapping the collider.
    float distance = 0;
    Ref<Collider> collider;
    // The triangle hit on a mesh collider, else -1.
    int triangleIndex = -1;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

} // namespace pelto
