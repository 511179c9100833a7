/*
 * Casts rays at collider shapes, finds their nearest points and boxes them, each query choosing
 * its path by shape.kind. Raycast and ClosestPoint work in the shape's own frame, where
 * shape.center is an offset and hull and mesh vertices are stored relative to it;
 * ClosestPointInWorld and WorldBounds add the pose. Spheres and capsules are treated alike, as a
 * core point or segment swollen by a radius, so CapsuleSegment feeds all three kinds of query.
 * Nothing is kept between calls, and the ray tests' out parameters count only after a true result.
 */
#include "Engine/Physics/ShapeMath.h"

#include "Engine/Physics/ConvexHull.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelto {

namespace {

// std::clamp needs lo <= hi on each axis, so a box's half extents must not be negative. A point
// inside comes back bit for bit, which ClosestPointInWorld relies on.
Vector3 Clamp(Vector3 p, Vector3 lo, Vector3 hi) {
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

// p when within `radius` of the core point q, else the point of the sphere around q towards p.
Vector3 AroundCore(Vector3 p, Vector3 q, float radius) {
    Vector3 d = p - q;
    float len2 = d.SqrMagnitude();
    // Compared as squares, so the root is taken only for points outside; there len2 is above zero
    // and the division below is sound.
    if (len2 <= radius * radius) {
        return p;
    }
    // With radius 2 and p 8 away, the offset is scaled by 0.25 and lands 2 from q.
    return q + d * (radius / std::sqrt(len2));
}

Bounds FromMinMax(Vector3 lo, Vector3 hi) {
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

// Entry into a ball of `radius` around c; false when the ray starts inside or misses.
bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float radius, float& t) {
    // With d of unit length the hit solves t² + 2bt + cc = 0. Starting 5 before the centre of a
    // ball of radius 2, b is -5, cc is 21, disc is 4 and t is 5 - 2 = 3.
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d);
    float cc = m.SqrMagnitude() - radius * radius;
    if (cc <= 0) {
        return false;
    }
    // The start is outside and the ray heads away from the centre, so both roots lie behind it.
    if (b > 0) {
        return false;
    }
    float disc = b * b - cc;
    if (disc < 0) {
        return false;
    }
    t = -b - std::sqrt(disc);
    return true;
}

// Entry into an infinite cylinder of `radius` about the line through a with unit axis u.
bool RayCylinder(Vector3 o, Vector3 d, Vector3 a, Vector3 u, float radius, float& t) {
    // Taking out the parts along u leaves a circle test in the plane across the axis. dp is
    // shorter than d when the ray is slanted, so qa stays in the formula and t still measures
    // distance along d.
    Vector3 m = o - a;
    Vector3 mp = m - u * Vector3::Dot(m, u);
    Vector3 dp = d - u * Vector3::Dot(d, u);
    float qa = dp.SqrMagnitude();
    float qb = Vector3::Dot(mp, dp);
    float qc = mp.SqrMagnitude() - radius * radius;
    // Refused are starts within the cylinder, rays parallel to the axis (qa is 0 and would be the
    // divisor) and rays moving away from the axis. A capsule hit along its axis is found by the
    // cap spheres instead.
    if (qc <= 0 || qa <= 0 || qb > 0) {
        return false;
    }
    float disc = qb * qb - qa * qc;
    if (disc < 0) {
        return false;
    }
    t = (-qb - std::sqrt(disc)) / qa;
    return true;
}

bool RayTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c, float& t, Vector3& n) {
    // Solves for the hit in barycentric coordinates, u along e1 and v along e2. The sign of det
    // tells the side the ray comes from; only its size is tested, so both faces can be hit.
    Vector3 e1 = b - a, e2 = c - a;
    Vector3 p = Vector3::Cross(d, e2);
    float det = Vector3::Dot(e1, p);
    // The ray runs along the triangle's plane, or the triangle has next to no area; dividing by
    // det would blow up.
    if (std::abs(det) < 1e-12f) {
        return false;
    }
    float inv = 1 / det;
    Vector3 s = o - a;
    float u = Vector3::Dot(s, p) * inv;
    if (u < 0 || u > 1) {
        return false;
    }
    Vector3 q = Vector3::Cross(s, e1);
    float v = Vector3::Dot(d, q) * inv;
    if (v < 0 || u + v > 1) {
        return false;
    }
    t = Vector3::Dot(e2, q) * inv;
    n = Vector3::Cross(e1, e2).Normalized();
    // The normal is turned against the ray, whatever the winding of the corners.
    if (Vector3::Dot(n, d) > 0) {
        n = -n;
    }
    // t and n are already written when the triangle lies behind the start, so a caller may read
    // them only after true.
    return t >= 0;
}

} // namespace

bool ShapeMath::Raycast(const ColliderShape& shape, Vector3 o, Vector3 d, float maxDistance, float& distance,
                        Vector3& normal) {
    float t = 0;
    switch (shape.kind) {
    case ColliderShape::Kind::Box: {
        Vector3 lo = shape.center - shape.halfExtents, hi = shape.center + shape.halfExtents;
        // Slab test: the ray is inside the box while it is between the two planes of each axis at
        // once, from the latest entry to the earliest exit. From x = -5 along +x at a box from -1
        // to 1, a is 4 and b is 6.
        float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            // Parallel to this pair of planes: the ray is between them for its whole length or not
            // at all. Handled apart so that 0 / 0 can't arise below.
            if (d[i] == 0) {
                if (o[i] < lo[i] || o[i] > hi[i]) {
                    return false;
                }
                continue;
            }
            float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
            if (a > b) {
                std::swap(a, b);
            }
            // The axis entered last is the face that is hit. The strict test keeps the lower axis
            // when the ray meets an edge exactly.
            if (a > enter) {
                enter = a;
                axis = i;
            }
            leave = std::min(leave, b);
        }
        // A negative enter means the start is inside or the box lies behind; axis stays -1 when no
        // component of d moves the ray.
        if (axis < 0 || enter > leave || enter < 0 || enter > maxDistance) {
            return false;
        }
        distance = enter;
        normal = Vector3();
        // The face looks against the ray's motion along its axis: moving towards +x, the ray meets
        // the face with normal -x.
        normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
        return true;
    }
    case ColliderShape::Kind::Sphere:
        if (!RaySphere(o, d, shape.center, shape.radius, t) || t > maxDistance) {
            return false;
        }
        distance = t;
        normal = (o + d * t - shape.center).Normalized();
        return true;
    case ColliderShape::Kind::Capsule: {
        Vector3 a, b;
        CapsuleSegment(shape, a, b);
        // Tested for the whole capsule first. A start in the middle part can lie outside both cap
        // balls, and the ray would then report the hidden side of a cap as an entry.
        Vector3 start = ClosestPointOnSegment(o, a, b);
        if ((o - start).SqrMagnitude() <= shape.radius * shape.radius) {
            return false;
        }
        float best = std::numeric_limits<float>::infinity();
        Vector3 axis = b - a;
        float len = axis.Magnitude();
        // A zero length segment has no direction to divide by; the capsule is then a ball and the
        // caps alone answer.
        if (len > 0) {
            Vector3 u = axis / len;
            if (RayCylinder(o, d, a, u, shape.radius, t)) {
                float along = Vector3::Dot(o + d * t - a, u);
                // The cylinder is infinite, so its hit counts only between the two cap centres.
                if (along >= 0 && along <= len) {
                    best = t;
                }
            }
        }
        // Whole balls are tested, though only their outer halves are surface. To reach an inner
        // half from outside, the ray must cross the wall or the other cap first, and that smaller
        // t wins.
        for (Vector3 cap : {a, b}) {
            if (RaySphere(o, d, cap, shape.radius, t)) {
                best = std::min(best, t);
            }
        }
        if (!(best <= maxDistance)) {
            return false;
        }
        distance = best;
        Vector3 p = o + d * best;
        // The normal points from the nearest point of the inner segment to the hit, which suits
        // wall and caps alike.
        normal = (p - ClosestPointOnSegment(p, a, b)).Normalized();
        return true;
    }
    case ColliderShape::Kind::ConvexHull: {
        if (!shape.hull || shape.hull->empty()) {
            return false;
        }
        // Hull vertices and planes are relative to shape.center, so the ray's start moves instead
        // of them; d and the distances stay as they are.
        Vector3 lo = o - shape.center;
        const ConvexHull& hull = *shape.hull;
        if (hull.flat()) {
            // A plate: its faces from either side.
            float best = std::numeric_limits<float>::infinity();
            Vector3 bestN;
            const auto& v = hull.vertices();
            const auto& tri = hull.triangles();
            for (size_t i = 0; i + 2 < tri.size(); i += 3) {
                Vector3 n;
                if (RayTriangle(lo, d, v[static_cast<size_t>(tri[i])], v[static_cast<size_t>(tri[i + 1])],
                                v[static_cast<size_t>(tri[i + 2])], t, n) &&
                    t < best) {
                    best = t;
                    bestN = n;
                }
            }
            if (!(best <= maxDistance)) {
                return false;
            }
            distance = best;
            normal = bestN;
            return true;
        }
        // Clip the ray against every face plane: it enters where the last plane lets it in.
        float enter = 0, leave = maxDistance;
        // Stays null until a plane is entered ahead of the start. leave begins at maxDistance, so
        // an entry beyond the ray's reach fails the enter > leave test.
        const Vector4* entered = nullptr;
        for (const Vector4& plane : hull.planes()) {
            Vector3 n(plane.x, plane.y, plane.z);
            // Positive dist means the start is on the outer side of the plane. With dist 3 and
            // along -0.5 the ray gets inside it after 6.
            float dist = Vector3::Dot(n, lo) + plane.w;
            float along = Vector3::Dot(n, d);
            if (along == 0) {
                if (dist > 0) {
                    return false;
                }
                continue;
            }
            float at = -dist / along;
            if (along < 0) {
                // From outside some entering plane lies ahead; from inside none does.
                if (at > enter) {
                    enter = at;
                    entered = &plane;
                }
            } else {
                // When the start is already outside a plane the ray is leaving, at is negative and
                // falls below enter, which ends the search as a miss.
                leave = std::min(leave, at);
            }
            if (enter > leave) {
                return false;
            }
        }
        // No plane was entered ahead, so the ray began within the hull.
        if (!entered) {
            return false;
        }
        distance = enter;
        // The plane's normal is handed out as stored, so hull planes must carry unit, outward
        // normals.
        normal = Vector3(entered->x, entered->y, entered->z);
        return true;
    }
    case ColliderShape::Kind::TriangleMesh:
    case ColliderShape::Kind::None:
        break;
    }
    return false;
}

Vector3 ShapeMath::ClosestPointOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    if (len2 <= 0) {
        return a;
    }
    // The projection of p as a fraction of the segment. On a segment of length 10, a point 12
    // along gives 1.2, clamped to 1, the end b.
    float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Region tests on the triangle's Voronoi regions (vertices, edges, face).
Vector3 ShapeMath::ClosestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    // d1 to d6 are the projections of p, seen from a, b and c in turn, on the edges ab and ac. The
    // corner and edge tests reuse them, and each later test counts on the earlier regions having
    // returned.
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) {
        return a;
    }
    Vector3 bp = p - b;
    float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) {
        return b;
    }
    // vc, vb and va are p's unscaled barycentric weights for c, b and a. A weight at or below zero
    // puts p beyond the opposite edge, or on it.
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        // d1 - d3 equals the squared length of ab, so the quotient is p's fraction along that
        // edge.
        return a + ab * (d1 / (d1 - d3));
    }
    Vector3 cp = p - c;
    float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) {
        return c;
    }
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return a + ac * (d2 / (d2 - d6));
    }
    float va = d3 * d6 - d5 * d4;
    // d4 - d3 is the projection on bc seen from b, and d5 - d6 the one on cb seen from c; together
    // they make bc's squared length.
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    float denom = va + vb + vc;
    if (!(std::abs(denom) > 0)) {
        // A degenerate triangle: the nearest of its edges.
        Vector3 best = ClosestPointOnSegment(p, a, b);
        for (Vector3 q : {ClosestPointOnSegment(p, b, c), ClosestPointOnSegment(p, a, c)}) {
            if ((q - p).SqrMagnitude() < (best - p).SqrMagnitude()) {
                best = q;
            }
        }
        return best;
    }
    // Above the face the weights are normalised. For a (0,0,0), b (4,0,0), c (0,4,0) and p
    // (1,1,3), va is 128 and vb and vc are 64, so v and w are 0.25 and the point is (1,1,0).
    float v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}

void ShapeMath::CapsuleSegment(const ColliderShape& shape, Vector3& a, Vector3& b) {
    // height counts the caps: height 2 and radius 0.5 leave half = 0.5. A height below the
    // diameter gives 0, which makes a and b the same point.
    float half = std::max(0.0f, shape.height * 0.5f - shape.radius);
    Vector3 axis;
    // direction is the index of the long axis, 0 to 2; the other two components rely on Vector3
    // starting at zero.
    axis[shape.direction] = half;
    a = shape.center - axis;
    b = shape.center + axis;
}

Vector3 ShapeMath::ClosestPoint(const ColliderShape& shape, Vector3 p) {
    switch (shape.kind) {
    case ColliderShape::Kind::Box:
        return Clamp(p, shape.center - shape.halfExtents, shape.center + shape.halfExtents);
    case ColliderShape::Kind::Sphere:
        return AroundCore(p, shape.center, shape.radius);
    case ColliderShape::Kind::Capsule: {
        Vector3 a, b;
        CapsuleSegment(shape, a, b);
        return AroundCore(p, ClosestPointOnSegment(p, a, b), shape.radius);
    }
    case ColliderShape::Kind::ConvexHull:
        if (!shape.hull || shape.hull->empty()) {
            return shape.center;
        }
        return shape.hull->ClosestPoint(p - shape.center) + shape.center;
    case ColliderShape::Kind::TriangleMesh: {
        // A mesh shape must have both arrays set, since they are read without a test. A mesh has
        // no inside here: the answer is a point on some triangle even when p is enclosed.
        const auto& v = *shape.vertices;
        const auto& t = *shape.triangles;
        if (t.empty()) {
            return shape.center;
        }
        Vector3 best;
        float bestD = std::numeric_limits<float>::infinity();
        Vector3 q = p - shape.center;
        // A tail of fewer than three indices is ignored.
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            Vector3 c =
                ClosestPointOnTriangle(q, v[static_cast<size_t>(t[i])], v[static_cast<size_t>(t[i + 1])],
                                       v[static_cast<size_t>(t[i + 2])]);
            float d = (c - q).SqrMagnitude();
            if (d < bestD) {
                bestD = d;
                best = c;
            }
        }
        return best + shape.center;
    }
    case ColliderShape::Kind::None:
        break;
    }
    return shape.center;
}

Vector3 ShapeMath::ClosestPointInWorld(const ColliderShape& shape, Vector3 origin, Quaternion rotation,
                                       Quaternion inverse, Vector3 position) {
    // Only rotation and translation are undone. The shape's sizes must already include the node's
    // scale, as SphereCollider::Shape delivers them.
    const Vector3 local = inverse * (position - origin);
    const Vector3 nearest = ClosestPoint(shape, local);
    // Inside, the shape answers the very point it was given: hand back the caller's point unrounded.
    if (nearest.x == local.x && nearest.y == local.y && nearest.z == local.z) {
        return position;
    }
    return origin + rotation * nearest;
}

Bounds ShapeMath::WorldBounds(const ColliderShape& shape, Vector3 position, Quaternion rotation) {
    auto boxAround = [&](Vector3 localCenter, Vector3 half) {
        // The turned box's extent along each world axis.
        Vector3 cx = rotation * Vector3::Right(), cy = rotation * Vector3::Up(),
                cz = rotation * Vector3::Forward();
        // Each half extent adds the absolute share its turned axis has in a world axis. A cube of
        // half size 1 turned 45 degrees about up reaches 0.707 + 0.707 = 1.414 along x.
        Vector3 e(std::abs(cx.x) * half.x + std::abs(cy.x) * half.y + std::abs(cz.x) * half.z,
                  std::abs(cx.y) * half.x + std::abs(cy.y) * half.y + std::abs(cz.y) * half.z,
                  std::abs(cx.z) * half.x + std::abs(cy.z) * half.y + std::abs(cz.z) * half.z);
        Vector3 c = position + rotation * localCenter;
        return FromMinMax(c - e, c + e);
    };
    auto points = [&](const std::vector<Vector3>& pts) {
        if (pts.empty()) {
            return FromMinMax(position + rotation * shape.center, position + rotation * shape.center);
        }
        // Starting from an inverted, infinite box lets the first vertex set both corners.
        Vector3 lo(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity());
        Vector3 hi = -lo;
        for (Vector3 v : pts) {
            Vector3 w = position + rotation * (v + shape.center);
            lo = Vector3::Min(lo, w);
            hi = Vector3::Max(hi, w);
        }
        return FromMinMax(lo, hi);
    };
    switch (shape.kind) {
    case ColliderShape::Kind::Box:
        return boxAround(shape.center, shape.halfExtents);
    case ColliderShape::Kind::Sphere: {
        // Turning a ball only moves its centre, so the radius needs no rotation.
        Vector3 c = position + rotation * shape.center;
        Vector3 r(shape.radius, shape.radius, shape.radius);
        return FromMinMax(c - r, c + r);
    }
    case ColliderShape::Kind::Capsule: {
        Vector3 a, b;
        CapsuleSegment(shape, a, b);
        Vector3 wa = position + rotation * a, wb = position + rotation * b;
        Vector3 r(shape.radius, shape.radius, shape.radius);
        // The box around the two cap balls also holds the wall between them.
        return FromMinMax(Vector3::Min(wa, wb) - r, Vector3::Max(wa, wb) + r);
    }
    case ColliderShape::Kind::ConvexHull:
        if (shape.hull) {
            return points(shape.hull->vertices());
        }
        break;
    case ColliderShape::Kind::TriangleMesh:
        return points(*shape.vertices);
    case ColliderShape::Kind::None:
        break;
    }
    // None, or a hull shape without a hull, gives a box of no size at the placed centre.
    Vector3 c = position + rotation * shape.center;
    return FromMinMax(c, c);
}

} // namespace pelto
