#pragma once

#include "Engine/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace pelto {

class Collider;
struct ColliderShape;
struct Quaternion;

// World-space triangles a navigation mesh is built from: each one either ground to walk on (where it
// is flat enough) or solid that the mesh goes around. Triangles face outward: Cross(b - a, c - a)
// points away from the solid, so a floor's top faces up.
class NavMeshGeometry {
public:
    // Adds the collider's shape where its node stands now. Round shapes become a few rings of facets.
    void AddCollider(const Collider& collider, bool walkable);
    void AddShape(const ColliderShape& shape, Vector3 position, Quaternion rotation, bool walkable);
    // Triangles by index into `points`, three per triangle, in world space.
    void AddTriangles(const std::vector<Vector3>& points, const std::vector<int>& triangles, bool walkable);
    void Clear();

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // One per triangle: 1 for ground, 0 for solid.
    const std::vector<uint8_t>& walkable() const { return walkable_; }
    int triangleCount() const { return static_cast<int>(walkable_.size()); }
    bool HasWalkable() const;

    // The box around every finite vertex; both zero when there is none.
    Vector3 min() const { return min_; }
    Vector3 max() const { return max_; }

private:
    int AddVertex(Vector3 p);
    void AddTriangle(int a, int b, int c, bool walkable);

    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::vector<uint8_t> walkable_;
    Vector3 min_;
    Vector3 max_;
    bool hasBounds_ = false;
};

} // namespace pelto
