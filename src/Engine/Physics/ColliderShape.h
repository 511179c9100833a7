#pragma once

#include "Engine/Math/Vector3.h"

#include <vector>

namespace pelto {

class ConvexHull;

// A collider's geometry as the physics world builds it: in the frame of the collider's node
// (its world position and rotation) with the node's scale already applied.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, ConvexHull, TriangleMesh };

    Kind kind = Kind::None;
    // Offset of the shape's own centre from the node.
    Vector3 center;
    Vector3 halfExtents;              // Box
    float radius = 0;                 // Sphere, Capsule
    float height = 0;                 // Capsule: the whole length, caps included, never below 2 * radius
    int direction = 1;                // Capsule: the axis it lies along, 0 = x, 1 = y, 2 = z
    const ConvexHull* hull = nullptr; // ConvexHull
    const std::vector<Vector3>* vertices = nullptr; // TriangleMesh
    const std::vector<int>* triangles = nullptr;    // TriangleMesh
};

} // namespace pelto
