#pragma once

#include "Engine/Math/Vector3.h"

#include <ostream>

namespace pelto {

// An axis-aligned box kept as centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    Bounds(Vector3 center, Vector3 size) : center(center), extents(size * 0.5f) {}

    Vector3 Size() const { return extents * 2.0f; }
    void SetSize(Vector3 size) { extents = size * 0.5f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMinMax(Vector3 min, Vector3 max);

    // Grows to include the point (or box); never shrinks.
    void Encapsulate(Vector3 point);
    void Encapsulate(const Bounds& other);
    // Adds amount to the size along every axis (half of it on each side).
    void Expand(float amount);
    void Expand(Vector3 amount);

    // Faces count as inside.
    bool Contains(Vector3 p) const;
    // Touching faces count as intersecting.
    bool Intersects(const Bounds& other) const;
    // p itself when inside, else the nearest point on the surface.
    Vector3 ClosestPoint(Vector3 p) const;
    // 0 inside.
    float SqrDistance(Vector3 p) const;
};

// Approximate, as the vectors compare.
inline bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
}
inline bool operator!=(const Bounds& a, const Bounds& b) {
    return !(a == b);
}

// "Center: (0.00, 0.00, 0.00), Extents: (0.50, 0.50, 0.50)"
std::ostream& operator<<(std::ostream& os, const Bounds& b);

} // namespace pelto
