#pragma once

#include "Engine/Math/Vector3.h"
#include "Engine/Math/Vector4.h"

#include <span>
#include <vector>

namespace pelto {

// The convex hull of a point set, with its face planes for an exact inside test. Fewer than four
// points off one plane give a flat hull, which has no inside.
class ConvexHull {
public:
    // Replaces the hull with that of `points`. Non-finite points are refused with
    // std::invalid_argument, leaving the old hull as it was.
    void Build(std::span<const Vector3> points);
    void Clear();

    bool empty() const { return vertices_.empty(); }
    // No volume: a polygon, a segment or a point.
    bool flat() const { return flat_; }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    // The surface as triangles wound so that their normal, Cross(b - a, c - a), points outward.
    const std::vector<int>& triangles() const { return triangles_; }
    // Outward face planes (x, y, z) = normal, w = offset: a point p lies inside when every
    // Dot(normal, p) + w <= 0.
    const std::vector<Vector4>& planes() const { return planes_; }

    bool Contains(Vector3 p) const;
    // p itself when it lies inside, else the nearest point of the surface. An empty hull answers p.
    Vector3 ClosestPoint(Vector3 p) const;
    // True when p certainly lies farther than `margin` outside the hull (its bounding sphere or one
    // face plane says so): a cheap way to turn away points that cannot be inside, with room for
    // rounding. False says nothing; a flat or empty hull always answers false.
    bool FarOutside(Vector3 p, float margin) const;

    float volume() const { return volume_; }
    Vector3 centroid() const { return centroid_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    // The face (plane) each triangle lies on.
    std::vector<int> trianglePlanes_;
    std::vector<Vector4> planes_;
    float volume_ = 0;
    Vector3 centroid_;
    // A sphere around every vertex, for FarOutside.
    Vector3 boundCenter_;
    float boundRadius_ = 0;
    bool flat_ = true;
};

} // namespace pelto
