/*
 * Grows, tests and measures axis-aligned boxes. Encapsulate and the queries work on the corners
 * from Min and Max, and growing goes back to centre and half-size through SetMinMax.
 */
#include "Engine/Math/Bounds.h"

#include "Engine/Math/Mathf.h"

namespace pelto {

// Corners 2 and 6 on an axis give extents 2 and centre 4. The corners aren't sorted: min above max
// gives negative extents.
void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::Encapsulate(Vector3 point) {
    SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
}

void Bounds::Expand(float amount) {
    Expand({amount, amount, amount});
}

void Bounds::Expand(Vector3 amount) {
    // The centre stays put: size 2 expanded by 1 has extents 1.5, hence size 3. A negative amount
    // shrinks the box.
    extents += amount * 0.5f;
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = Min();
    Vector3 hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    Vector3 lo = Min();
    Vector3 hi = Max();
    Vector3 olo = other.Min();
    Vector3 ohi = other.Max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

Vector3 Bounds::ClosestPoint(Vector3 p) const {
    Vector3 lo = Min();
    Vector3 hi = Max();
    return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
}

// Stays squared to spare a root, so compare it with a squared radius.
float Bounds::SqrDistance(Vector3 p) const {
    return (ClosestPoint(p) - p).SqrMagnitude();
}

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "Center: " << b.center << ", Extents: " << b.extents;
}

} // namespace pelto
