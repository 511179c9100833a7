/*
 * Computes a body's centre of mass and principal moments from the solid colliders that belong to
 * it. Each shape becomes a Solid with volume, centroid and inertia at unit density; Compute()
 * moves these into the body's node frame, sums them about the common centre, scales them so that
 * the total matches the body's mass, and diagonalizes the result. ApplyInertia() and its inverse
 * then use the moments and their rotation to map world-space vectors. Volumes come first because
 * both the centre and the density depend on their sum.
 */
#include "Engine/Physics/MassProperties.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/ConvexHull.h"
#include "Engine/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelto {

namespace {

using Matrix3 = MassProperties::Matrix3;

constexpr float kPi = std::numbers::pi_v<float>;

Matrix3 Zero3() {
    return Matrix3{};
}

Matrix3 Diagonal(float a, float b, float c) {
    Matrix3 m{};
    m[0][0] = a;
    m[1][1] = b;
    m[2][2] = c;
    return m;
}

// The columns are the turned unit axes, so the matrix times a vector equals q times that vector.
Matrix3 RotationMatrix(Quaternion q) {
    Vector3 cx = q * Vector3::Right(), cy = q * Vector3::Up(), cz = q * Vector3::Forward();
    Matrix3 m{};
    for (int i = 0; i < 3; ++i) {
        m[i][0] = cx[i];
        m[i][1] = cy[i];
        m[i][2] = cz[i];
    }
    return m;
}

// R * J * R^T: an inertia tensor turned into another frame.
Matrix3 Rotate(const Matrix3& j, const Matrix3& r) {
    Matrix3 out{};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            float s = 0;
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    s += r[i][a] * j[a][b] * r[k][b];
                }
            }
            out[i][k] = s;
        }
    }
    return out;
}

void AddScaled(Matrix3& into, const Matrix3& m, float f) {
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            into[i][k] += m[i][k] * f;
        }
    }
}

// Parallel axes: the inertia (per unit density) a volume adds about a point `d` away from its centre.
Matrix3 Shifted(float volume, Vector3 d) {
    float d2 = d.SqrMagnitude();
    Matrix3 m{};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            // Distance along an axis adds nothing about that axis: volume 3 at d = (2, 0, 0) adds
            // 0 about x and 12 about y and z.
            m[i][k] = volume * ((i == k ? d2 : 0.0f) - d[i] * d[k]);
        }
    }
    return m;
}

// A volume of zero means the shape carries no mass, and Compute() skips it.
struct Solid {
    float volume = 0;
    Vector3 centroid;  // in the shape's node frame
    Matrix3 inertia{}; // per unit density, about the centroid, in the shape's node frame
};

// Sums signed tetrahedra in double precision, then moves the result from the reference point to
// the centroid. A flat or empty hull gives a zero Solid.
Solid HullSolid(const ConvexHull& hull) {
    Solid s;
    const auto& v = hull.vertices();
    const auto& t = hull.triangles();
    if (hull.flat() || v.empty()) {
        return s;
    }
    // Tetrahedra from a point inside to every face: covariance per tetrahedron is
    // det/120 * (sum of v v^T + (sum v)(sum v)^T).
    Vector3 o;
    // The average of the vertices lies inside a convex hull, and measuring from it keeps the
    // numbers small when the hull sits far from its node.
    for (Vector3 p : v) {
        o += p;
    }
    o /= static_cast<float>(v.size());
    double volume = 0;
    double moment[3] = {0, 0, 0};
    double cov[3][3] = {};
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            Vector3 q = v[static_cast<size_t>(t[i + static_cast<size_t>(k)])] - o;
            p[k][0] = q.x;
            p[k][1] = q.y;
            p[k][2] = q.z;
        }
        const double* a = p[0];
        const double* b = p[1];
        const double* c = p[2];
        // Six times the tetrahedron's signed volume, positive for outward winding; corners on the
        // three unit axes give 1, a volume of 1/6.
        double det = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0]);
        volume += det / 6.0;
        double sum[3] = {a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2]};
        for (int r = 0; r < 3; ++r) {
            // The fourth corner is the origin, so the tetrahedron's centroid is sum / 4; times its
            // volume det / 6 that makes det / 24 * sum.
            moment[r] += det / 24.0 * sum[r];
            for (int k = 0; k < 3; ++k) {
                double vv = a[r] * a[k] + b[r] * b[k] + c[r] * c[k];
                cov[r][k] += det / 120.0 * (vv + sum[r] * sum[k]);
            }
        }
    }
    // Written as a negation so that NaN also ends here, before the division by volume.
    if (!(volume > 1e-12)) {
        return s;
    }
    double com[3] = {moment[0] / volume, moment[1] / volume, moment[2] / volume};
    double trace = 0;
    double c[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            // The parallel-axis step for a covariance: taking out volume * com * com^T moves it
            // from o to the centroid.
            c[r][k] = cov[r][k] - volume * com[r] * com[k];
        }
        trace += c[r][r];
    }
    s.volume = float(volume);
    s.centroid = o + Vector3(float(com[0]), float(com[1]), float(com[2]));
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            // Inertia is trace * identity minus covariance, so the x moment is the spread in y
            // plus the spread in z.
            s.inertia[r][k] = float((r == k ? trace : 0.0) - c[r][k]);
        }
    }
    return s;
}

Solid ShapeSolid(const ColliderShape& shape) {
    Solid s;
    switch (shape.kind) {
    case ColliderShape::Kind::Box: {
        Vector3 h = shape.halfExtents;
        // Half extents of 1 give volume 8 and a moment of 8 / 3 * 2, about 5.33, on each axis.
        s.volume = 8 * h.x * h.y * h.z;
        float f = s.volume / 3;
        s.inertia =
            Diagonal(f * (h.y * h.y + h.z * h.z), f * (h.x * h.x + h.z * h.z), f * (h.x * h.x + h.y * h.y));
        s.centroid = shape.center;
        break;
    }
    case ColliderShape::Kind::Sphere: {
        float r = shape.radius;
        s.volume = 4.0f / 3.0f * kPi * r * r * r;
        float i = 0.4f * s.volume * r * r;
        s.inertia = Diagonal(i, i, i);
        s.centroid = shape.center;
        break;
    }
    case ColliderShape::Kind::Capsule: {
        float r = shape.radius;
        // Length of the cylinder between the caps: height 2 and radius 0.5 leave 1. At zero the
        // formulas below become those of a ball.
        float len = std::max(0.0f, shape.height - 2 * r);
        float vc = kPi * r * r * len;
        float vh = 4.0f / 3.0f * kPi * r * r * r;
        s.volume = vc + vh;
        float axial = vc * r * r / 2 + vh * 0.4f * r * r;
        // The cap term already includes the shift of each half ball from the capsule's centre; its
        // own centroid lies 3r / 8 beyond the cylinder's end.
        float across =
            vc * (r * r / 4 + len * len / 12) + vh * (0.4f * r * r + len * len / 4 + 3 * len * r / 8);
        Vector3 d(across, across, across);
        d[shape.direction] = axial;
        s.inertia = Diagonal(d.x, d.y, d.z);
        s.centroid = shape.center;
        break;
    }
    case ColliderShape::Kind::ConvexHull:
        if (shape.hull) {
            s = HullSolid(*shape.hull);
            s.centroid += shape.center;
        }
        break;
    // These kinds keep zero volume, so they add neither mass nor inertia.
    case ColliderShape::Kind::TriangleMesh:
    case ColliderShape::Kind::None:
        break;
    }
    return s;
}

} // namespace

bool MassProperties::IsSolid(const Collider& collider) {
    return collider.enabled() && !collider.isTrigger() && collider.gameObject().activeInHierarchy() &&
           !collider.IsDestroyPending();
}

MassProperties MassProperties::Compute(const Rigidbody& body) {
    MassProperties out;
    out.mass = body.mass();
    const Transform& bt = body.transform();
    const Quaternion inv = Quaternion::Inverse(bt.rotation());
    const Vector3 origin = bt.position();

    struct Placed {
        float volume;
        Vector3 centroid;
        Matrix3 inertia;
    };
    std::vector<Placed> parts;
    double volume = 0;
    Vector3 weighted;
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>()) {
        // The owner test leaves out colliders under a nested Rigidbody, which belong to that body.
        if (!IsSolid(*c) || c->attachedRigidbody() != &body) {
            continue;
        }
        Solid s = ShapeSolid(c->Shape());
        // The negated test drops NaN as well as zero, so one bad shape cannot spoil the sums.
        if (!(s.volume > 0) || !std::isfinite(s.volume)) {
            continue;
        }
        const Transform& ct = c->transform();
        // Pose of the collider relative to the body. Scale is left out because Shape() has already
        // applied it.
        Quaternion rel = inv * ct.rotation();
        Vector3 pos = inv * (ct.position() - origin);
        Placed p{s.volume, pos + rel * s.centroid, Rotate(s.inertia, RotationMatrix(rel))};
        volume += s.volume;
        // One density is shared by all parts, so volume serves as weight: volumes 1 and 3 at x = 0
        // and x = 4 balance at x = 3.
        weighted += p.centroid * p.volume;
        parts.push_back(p);
    }
    if (parts.empty() || !(volume > 0)) {
        // With nothing solid to measure, the body turns like a solid ball of radius 1, whose
        // moment is 0.4 * mass.
        out.inertia = Vector3(0.4f, 0.4f, 0.4f) * out.mass;
        return out;
    }
    out.volume = float(volume);
    out.centerOfMass = weighted / out.volume;
    Matrix3 total = Zero3();
    for (const Placed& p : parts) {
        AddScaled(total, p.inertia, 1);
        // Each tensor is about its own centroid; the shift brings it to the common centre, which
        // must be known by now.
        AddScaled(total, Shifted(p.volume, p.centroid - out.centerOfMass), 1);
    }
    // Up to here the tensor is per unit density; mass 10 over volume 2 multiplies it by 5.
    const float density = out.mass / out.volume;
    for (auto& row : total) {
        for (float& x : row) {
            x *= density;
        }
    }
    Diagonalize(total, out.inertia, out.inertiaRotation);
    // A solver cannot turn a body with a zero moment (a rod, a plate): keep every axis a little stiff.
    float largest = std::max({out.inertia.x, out.inertia.y, out.inertia.z, 1e-9f});
    for (int i = 0; i < 3; ++i) {
        // With a largest moment of 2, no axis falls below 0.0002. The 1e-9 above keeps the floor
        // positive even if every moment is zero.
        out.inertia[i] = std::max(out.inertia[i], largest * 1e-4f);
    }
    return out;
}

// Turns the matrix step by step until only its diagonal is left: the diagonal holds the moments,
// and the gathered turns give the axes they belong to.
void MassProperties::Diagonalize(const Matrix3& input, Vector3& values, Quaternion& rotation) {
    double a[3][3], v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            // Averaging mirrored entries removes rounding differences, since the method relies on
            // exact symmetry.
            a[i][k] = 0.5 * (double(input[i][k]) + input[k][i]);
        }
    }
    // Cyclic Jacobi: a handful of sweeps is exact to double precision for 3 x 3.
    for (int sweep = 0; sweep < 32; ++sweep) {
        double off = std::abs(a[0][1]) + std::abs(a[0][2]) + std::abs(a[1][2]);
        double scale = std::abs(a[0][0]) + std::abs(a[1][1]) + std::abs(a[2][2]);
        if (off <= 1e-15 * scale || off == 0) {
            break;
        }
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                // Already zero, and theta below would divide by it.
                if (a[p][q] == 0) {
                    continue;
                }
                double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                // Tangent of the smaller angle that clears a[p][q], at most 45 degrees, which
                // keeps the iteration stable. Equal diagonal entries give theta 0 and t 1.
                double t = (theta >= 0 ? 1.0 : -1.0) / (std::abs(theta) + std::sqrt(theta * theta + 1));
                double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 3; ++k) {
                    double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    // The same turn is applied to v, so its columns stay matched to the diagonal
                    // entries of a.
                    double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    values = Vector3(float(a[0][0]), float(a[1][1]), float(a[2][2]));
    // Columns are the axes; keep them a proper rotation.
    double det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                 v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                 v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
    // Reversing an axis leaves its moment unchanged but turns a mirrored frame into one a
    // quaternion can express.
    if (det < 0) {
        for (auto& row : v) {
            row[2] = -row[2];
        }
    }
    Matrix4x4 m = Matrix4x4::Identity();
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            m(i, k) = float(v[i][k]);
        }
    }
    rotation = Quaternion::Normalize(m.Rotation());
}

// Takes w into the principal frame, where the tensor is diagonal, divides by each moment and turns
// it back. An axis with no positive moment gives 0 instead of a division by zero.
Vector3 MassProperties::ApplyInverseInertia(Vector3 w, Quaternion nodeRotation) const {
    Quaternion frame = nodeRotation * inertiaRotation;
    Vector3 local = Quaternion::Inverse(frame) * w;
    for (int i = 0; i < 3; ++i) {
        local[i] = inertia[i] > 0 ? local[i] / inertia[i] : 0;
    }
    return frame * local;
}

// Same route as ApplyInverseInertia(), but multiplying; the two undo each other while every moment
// is positive.
Vector3 MassProperties::ApplyInertia(Vector3 w, Quaternion nodeRotation) const {
    Quaternion frame = nodeRotation * inertiaRotation;
    Vector3 local = Quaternion::Inverse(frame) * w;
    for (int i = 0; i < 3; ++i) {
        local[i] *= inertia[i];
    }
    return frame * local;
}

} // namespace pelto
