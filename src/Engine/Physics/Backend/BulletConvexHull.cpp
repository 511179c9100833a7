#include "Engine/Physics/ConvexHull.h"

#include "Engine/Physics/ShapeMath.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pelto {

void ConvexHull::Clear() {
    vertices_.clear();
    triangles_.clear();
    trianglePlanes_.clear();
    planes_.clear();
    volume_ = 0;
    centroid_ = Vector3();
    boundCenter_ = Vector3();
    boundRadius_ = 0;
    flat_ = true;
}

void ConvexHull::Build(std::span<const Vector3> points) {
    for (Vector3 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            throw std::invalid_argument("a convex hull cannot be built from non-finite points");
        }
    }
    Clear();
    if (points.empty()) {
        return;
    }
    // Kept between builds: a deforming collider rebuilds its hull every frame, and the computer's
    // output arrays (cleared by each compute) then keep their storage.
    thread_local btConvexHullComputer computer;
    computer.compute(&points[0].x, static_cast<int>(sizeof(Vector3)), static_cast<int>(points.size()), 0, 0);
    const int n = computer.vertices.size();
    if (n == 0) {
        // A single point (or all points equal) gives no faces; keep the point itself.
        vertices_.push_back(points[0]);
        centroid_ = points[0];
        return;
    }
    vertices_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const btVector3& v = computer.vertices[i];
        vertices_.emplace_back(v.x(), v.y(), v.z());
    }
    Vector3 inner;
    for (Vector3 v : vertices_) {
        inner += v;
    }
    inner /= static_cast<float>(vertices_.size());

    // Each face is a convex polygon: fan it into triangles wound outward, and keep its plane.
    thread_local std::vector<int> polygon;
    double volume = 0;
    double moment[3] = {0, 0, 0};
    for (int f = 0; f < computer.faces.size(); ++f) {
        polygon.clear();
        const btConvexHullComputer::Edge* start = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* e = start;
        do {
            polygon.push_back(e->getTargetVertex());
            e = e->getNextEdgeOfFace();
        } while (e != start && polygon.size() <= static_cast<size_t>(n));
        if (polygon.size() < 3) {
            continue;
        }
        // Newell's normal is robust for nearly degenerate polygons.
        Vector3 normal, center;
        for (size_t i = 0, count = polygon.size(); i < count; ++i) {
            Vector3 a = vertices_[static_cast<size_t>(polygon[i])];
            Vector3 b = vertices_[static_cast<size_t>(polygon[i + 1 < count ? i + 1 : 0])];
            normal +=
                Vector3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
            center += a;
        }
        center /= static_cast<float>(polygon.size());
        float len = std::sqrt(normal.SqrMagnitude());
        if (!(len > 0)) {
            continue;
        }
        normal /= len;
        // Newell's sum follows the right-hand rule; flip to the order whose Cross(b - a, c - a) agrees.
        Vector3 a0 = vertices_[static_cast<size_t>(polygon[0])];
        Vector3 a1 = vertices_[static_cast<size_t>(polygon[1])];
        Vector3 a2 = vertices_[static_cast<size_t>(polygon[2])];
        if (Vector3::Dot(Vector3::Cross(a1 - a0, a2 - a0), normal) < 0) {
            normal = -normal;
        }
        bool outward = Vector3::Dot(normal, center - inner) >= 0;
        if (!outward) {
            std::reverse(polygon.begin(), polygon.end());
            normal = -normal;
        }
        planes_.emplace_back(normal.x, normal.y, normal.z, -Vector3::Dot(normal, center));
        for (size_t i = 1; i + 1 < polygon.size(); ++i) {
            int ia = polygon[0], ib = polygon[i], ic = polygon[i + 1];
            triangles_.insert(triangles_.end(), {ia, ib, ic});
            trianglePlanes_.push_back(static_cast<int>(planes_.size()) - 1);
            Vector3 a = vertices_[static_cast<size_t>(ia)] - inner,
                    b = vertices_[static_cast<size_t>(ib)] - inner,
                    c = vertices_[static_cast<size_t>(ic)] - inner;
            double det = Vector3::Dot(a, Vector3::Cross(b, c));
            volume += det / 6.0;
            Vector3 sum = a + b + c;
            for (int k = 0; k < 3; ++k) {
                moment[k] += det / 24.0 * sum[k];
            }
        }
    }

    Vector3 lo = vertices_[0], hi = vertices_[0];
    // Vector3::Min and Max, per component, without the calls.
    for (Vector3 v : vertices_) {
        lo = Vector3(std::fmin(lo.x, v.x), std::fmin(lo.y, v.y), std::fmin(lo.z, v.z));
        hi = Vector3(std::fmax(hi.x, v.x), std::fmax(hi.y, v.y), std::fmax(hi.z, v.z));
    }
    boundCenter_ = (lo + hi) * 0.5f;
    double farthest = 0;
    for (Vector3 v : vertices_) {
        farthest = std::max(farthest, static_cast<double>((v - boundCenter_).SqrMagnitude()));
    }
    // Rounded up, so that it never falls short of a vertex.
    boundRadius_ = static_cast<float>(std::sqrt(farthest) * (1 + 1e-6)) + 1e-6f;
    Vector3 size = hi - lo;
    double extent = std::max({size.x, size.y, size.z});
    // A hull thinner than a millionth of its size is a polygon: it has faces but no inside.
    flat_ = !(volume > 1e-6 * extent * extent * extent) || planes_.size() < 4;
    if (flat_) {
        planes_.clear();
        volume_ = 0;
        centroid_ = inner;
    } else {
        volume_ = static_cast<float>(volume);
        centroid_ =
            inner + Vector3(float(moment[0] / volume), float(moment[1] / volume), float(moment[2] / volume));
    }
}

bool ConvexHull::Contains(Vector3 p) const {
    if (flat_) {
        return false;
    }
    for (const Vector4& plane : planes_) {
        if (plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w > 0) {
            return false;
        }
    }
    return true;
}

bool ConvexHull::FarOutside(Vector3 p, float margin) const {
    if (flat_ || planes_.empty()) {
        return false;
    }
    const float reach = boundRadius_ + margin;
    if ((p - boundCenter_).SqrMagnitude() > reach * reach) {
        return true;
    }
    for (const Vector4& plane : planes_) {
        if (plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w > margin) {
            return true;
        }
    }
    return false;
}

Vector3 ConvexHull::ClosestPoint(Vector3 p) const {
    if (vertices_.empty()) {
        return p;
    }
    if (vertices_.size() == 1) {
        return vertices_[0];
    }
    // From outside, the nearest point lies on a face that p stands in front of (the offset p - q is
    // a positive mix of the normals at q, so one of them faces p): only those faces are searched.
    if (Contains(p)) {
        return p;
    }
    Vector3 best = vertices_[0];
    float bestD = (best - p).SqrMagnitude();
    for (size_t i = 0, t = 0; i + 2 < triangles_.size(); i += 3, ++t) {
        if (!flat_) {
            const Vector4& plane = planes_[static_cast<size_t>(trianglePlanes_[t])];
            if (plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w <= 0) {
                continue;
            }
        }
        Vector3 c = ShapeMath::ClosestPointOnTriangle(p, vertices_[static_cast<size_t>(triangles_[i])],
                                                      vertices_[static_cast<size_t>(triangles_[i + 1])],
                                                      vertices_[static_cast<size_t>(triangles_[i + 2])]);
        float d = (c - p).SqrMagnitude();
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    }
    if (triangles_.empty()) {
        // A segment: the hull of points on one line.
        for (size_t i = 0; i + 1 < vertices_.size(); ++i) {
            Vector3 c = ShapeMath::ClosestPointOnSegment(p, vertices_[i], vertices_[i + 1]);
            if ((c - p).SqrMagnitude() < bestD) {
                bestD = (c - p).SqrMagnitude();
                best = c;
            }
        }
    }
    return best;
}

} // namespace pelto
