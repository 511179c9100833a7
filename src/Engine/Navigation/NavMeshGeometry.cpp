/*
 * Turns collision shapes into one growing list of world-space triangles, each flagged walkable or
 * not. A collider passes its shape and pose on to be built as local points and indices, which are
 * then moved into place and appended behind what is already there. Bounds grow with every finite
 * point, and everything accumulates until Clear.
 */
#include "Engine/Navigation/NavMeshGeometry.h"

#include "Engine/Core/Transform.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/ColliderShape.h"
#include "Engine/Physics/ConvexHull.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelto {

namespace {

bool Finite(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Facets around a round shape: enough for a mesh cell of a sixth of a metre to see it as round.
constexpr int kSegments = 12;
// Rings from pole to equator, counting the equator but not the pole. A sphere therefore has 5
// rings and 62 points, and a capsule has 6 rings and 74 points.
constexpr int kRingsPerCap = 3;

// Turns a point of a shape built along y onto the shape's own axis, keeping handedness.
Vector3 OntoAxis(Vector3 p, int direction) {
    // Both cases are quarter turns, not swaps of two coordinates: a swap would mirror the shape
    // and turn its triangles inside out. The pole (0, 1, 0) goes to (1, 0, 0) for 0 and to (0, 0,
    // 1) for 2.
    switch (direction) {
    case 0:
        return {p.y, -p.x, p.z};
    case 2:
        return {p.x, -p.z, p.y};
    default:
        return p;
    }
}

// A capsule along y (a sphere when the straight part is zero): rings from the bottom pole to the top.
void RoundShape(float radius, float straightHalf, std::vector<Vector3>& points, std::vector<int>& triangles) {
    const float pi = std::numbers::pi_v<float>;
    std::vector<std::pair<float, float>> rings; // (height, ring radius)
    for (int i = 1; i <= kRingsPerCap; ++i) {
        // Latitudes -60, -30 and 0 degrees; the pole at -90 is a single point, added separately.
        const float lat = -pi / 2 + pi / 2 * static_cast<float>(i) / kRingsPerCap;
        rings.emplace_back(radius * std::sin(lat) - straightHalf, radius * std::cos(lat));
    }
    // With no straight part the lower cap's last ring is already the equator, so the upper cap
    // starts one step higher; a second equator would give a band of zero-area triangles.
    for (int i = straightHalf > 0 ? 0 : 1; i < kRingsPerCap; ++i) {
        const float lat = pi / 2 * static_cast<float>(i) / kRingsPerCap;
        rings.emplace_back(radius * std::sin(lat) + straightHalf, radius * std::cos(lat));
    }
    points.clear();
    triangles.clear();
    points.emplace_back(0.0f, -radius - straightHalf, 0.0f);
    for (const auto& [y, r] : rings) {
        for (int k = 0; k < kSegments; ++k) {
            const float a = 2 * pi * static_cast<float>(k) / kSegments;
            points.emplace_back(r * std::cos(a), y, r * std::sin(a));
        }
    }
    points.emplace_back(0.0f, radius + straightHalf, 0.0f);
    const int top = static_cast<int>(points.size()) - 1;
    const int ringCount = static_cast<int>(rings.size());
    // Point 0 is the bottom pole, so ring r starts at 1 + 12r. The modulo closes the ring: at(0,
    // 12) is point 1 again.
    auto at = [](int ring, int k) { return 1 + ring * kSegments + (k % kSegments); };
    for (int k = 0; k < kSegments; ++k) {
        triangles.insert(triangles.end(), {0, at(0, k), at(0, k + 1)});
        for (int ring = 0; ring + 1 < ringCount; ++ring) {
            const int a = at(ring, k), b = at(ring + 1, k), c = at(ring + 1, k + 1), d = at(ring, k + 1);
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
        triangles.insert(triangles.end(), {at(ringCount - 1, k), top, at(ringCount - 1, k + 1)});
    }
}

} // namespace

void NavMeshGeometry::AddCollider(const Collider& collider, bool walkable) {
    const Transform& node = collider.transform();
    AddShape(collider.Shape(), node.position(), node.rotation(), walkable);
}

// Kinds without a surface return before anything is appended; the others fill points and triangles
// in the shape's own frame and share the placement at the end.
void NavMeshGeometry::AddShape(const ColliderShape& shape, Vector3 position, Quaternion rotation,
                               bool walkable) {
    std::vector<Vector3> points;
    std::vector<int> triangles;
    switch (shape.kind) {
    case ColliderShape::Kind::None:
        return;
    case ColliderShape::Kind::Box: {
        const Vector3 h = shape.halfExtents;
        for (int i = 0; i < 8; ++i) {
            points.emplace_back(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        }
        // Corner i has +x for bit 0, +y for bit 1, +z for bit 2; each quad is wound outward.
        const int quads[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5},
                                 {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};
        for (const auto& q : quads) {
            triangles.insert(triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
        break;
    }
    case ColliderShape::Kind::Sphere:
        RoundShape(shape.radius, 0, points, triangles);
        break;
    case ColliderShape::Kind::Capsule: {
        // The height includes both caps: height 2 with radius 0.5 leaves a straight half of 0.5. A
        // height below twice the radius is clamped to a plain sphere.
        RoundShape(shape.radius, std::max(0.0f, shape.height / 2 - shape.radius), points, triangles);
        for (Vector3& p : points) {
            p = OntoAxis(p, shape.direction);
        }
        break;
    }
    case ColliderShape::Kind::ConvexHull:
        if (!shape.hull || shape.hull->flat()) {
            return;
        }
        points = shape.hull->vertices();
        triangles = shape.hull->triangles();
        break;
    case ColliderShape::Kind::TriangleMesh:
        if (!shape.vertices || !shape.triangles) {
            return;
        }
        points = *shape.vertices;
        triangles = *shape.triangles;
        break;
    }
    // The center is an offset in the shape's own frame, so it is added before the rotation and
    // turns with it.
    for (Vector3& p : points) {
        p = position + rotation * (shape.center + p);
    }
    AddTriangles(points, triangles, walkable);
}

void NavMeshGeometry::AddTriangles(const std::vector<Vector3>& points, const std::vector<int>& triangles,
                                   bool walkable) {
    // Incoming indices count from 0 within their own shape. Taken before the points are appended,
    // this shifts them: after a first box of 8 corners, index 2 becomes 10.
    const int base = static_cast<int>(vertices_.size());
    const int count = static_cast<int>(points.size());
    for (Vector3 p : points) {
        AddVertex(p);
    }
    // Leftover indices that don't fill a triangle are ignored. Adding to i, rather than
    // subtracting from the unsigned size, keeps an empty list from wrapping around.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // A mesh with a stray index or point loses that triangle, not the build.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count || !Finite(points[a]) ||
            !Finite(points[b]) || !Finite(points[c])) {
            continue;
        }
        AddTriangle(base + a, base + b, base + c, walkable);
    }
}

void NavMeshGeometry::Clear() {
    vertices_.clear();
    triangles_.clear();
    walkable_.clear();
    // The zero bounds mean nothing while hasBounds_ is false.
    min_ = max_ = Vector3();
    hasBounds_ = false;
}

bool NavMeshGeometry::HasWalkable() const {
    return std::find(walkable_.begin(), walkable_.end(), uint8_t{1}) != walkable_.end();
}

int NavMeshGeometry::AddVertex(Vector3 p) {
    if (!Finite(p)) {
        // Kept for the indices; no triangle uses it.
    } else if (!hasBounds_) {
        // The first finite point sets both corners. Growing from the zero default instead would
        // pull the origin in: points at x 5 and 7 would span 0 to 7.
        hasBounds_ = true;
        min_ = max_ = p;
    } else {
        min_ = Vector3(std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z));
        max_ = Vector3(std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z));
    }
    vertices_.push_back(p);
    return static_cast<int>(vertices_.size()) - 1;
}

// Keeps the two lists in step: flag t belongs to indices 3t to 3t + 2. Indices are not checked
// here, so the caller must pass valid ones.
void NavMeshGeometry::AddTriangle(int a, int b, int c, bool walkable) {
    triangles_.insert(triangles_.end(), {a, b, c});
    walkable_.push_back(walkable ? 1 : 0);
}

} // namespace pelto
