#pragma once

#include "Engine/Math/Bounds.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Physics/ColliderShape.h"

namespace pelto {

// Closest points and boxes of collider shapes, exact and without the physics library.
class ShapeMath {
public:
    // In the shape's frame: p itself inside a solid shape, else the nearest point of its surface. A shape
    // of kind None is a point at its centre.
    static Vector3 ClosestPoint(const ColliderShape& shape, Vector3 p);
    // The same for a world `position` and a shape whose node stands at (origin, rotation), `inverse`
    // being Quaternion::Inverse(rotation): the position itself, unrounded, when it lies inside.
    // Collider::ClosestPoint is this with its node's pose; one asking many points of a collider that
    // stands still takes the pose and the shape once.
    static Vector3 ClosestPointInWorld(const ColliderShape& shape, Vector3 origin, Quaternion rotation,
                                       Quaternion inverse, Vector3 position);
    // The world box around the shape placed at (position, rotation).
    static Bounds WorldBounds(const ColliderShape& shape, Vector3 position, Quaternion rotation);

    // A ray from `origin` along the unit `direction` against a solid shape, in the shape's frame: the
    // distance and outward normal where it enters within maxDistance. A ray that starts inside meets
    // nothing. Meshes that are not convex and shapes of kind None answer false.
    static bool Raycast(const ColliderShape& shape, Vector3 origin, Vector3 direction, float maxDistance,
                        float& distance, Vector3& normal);

    static Vector3 ClosestPointOnSegment(Vector3 p, Vector3 a, Vector3 b);
    static Vector3 ClosestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c);
    // The capsule's inner segment (where its caps' centres lie).
    static void CapsuleSegment(const ColliderShape& shape, Vector3& a, Vector3& b);
};

} // namespace pelto
