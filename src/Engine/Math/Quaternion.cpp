#include "Engine/Math/Quaternion.h"

#include "Engine/Math/GlmConvert.h"
#include "Engine/Math/Mathf.h"

#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

namespace pelto {

namespace {

glm::quat AxisTurn(float degrees, glm::vec3 axis) {
    // Reduce into (-180, 180] first: large angles keep their precision and w stays >= 0.
    return glm::angleAxis(Mathf::DeltaAngle(0.0f, degrees) * Mathf::Deg2Rad, axis);
}

double WrapDegrees(double radians) {
    double d = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
    if (d < 0) {
        d += 360.0;
    }
    return d;
}

float ToFloatDegrees(double degrees) {
    float f = static_cast<float>(degrees);
    // 359.9999999 rounds to 360 in float; -0 reads as 0.
    if (f >= 360.0f) {
        f -= 360.0f;
    }
    return f + 0.0f;
}

} // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    glm::quat q = AxisTurn(y, {0, 1, 0}) * AxisTurn(x, {1, 0, 0}) * AxisTurn(z, {0, 0, 1});
    return FromGlm(q);
}

Quaternion Quaternion::Euler(Vector3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 Quaternion::EulerAngles() const {
    // In double, from the rotation matrix R = Ry * Rx * Rz. y is taken first; x and z are then read
    // from Ry^-1 * R, so the three always rebuild R even near gimbal lock, where y alone is ill-defined.
    double qx = x, qy = y, qz = z, qw = w;
    double len = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (len == 0) {
        return Vector3::Zero();
    }
    qx /= len;
    qy /= len;
    qz /= len;
    qw /= len;
    double m00 = 1 - 2 * (qy * qy + qz * qz), m01 = 2 * (qx * qy - qw * qz), m02 = 2 * (qx * qz + qw * qy);
    double m12 = 2 * (qy * qz - qw * qx), m20 = 2 * (qx * qz - qw * qy), m21 = 2 * (qy * qz + qw * qx);
    double m22 = 1 - 2 * (qx * qx + qy * qy);

    double cosX = std::hypot(m02, m22);
    // At gimbal lock only y - z (or y + z) is defined; give it all to y so z reads as 0.
    double ry = cosX < 1e-6 ? std::atan2(-m20, m00) : std::atan2(m02, m22);
    double cy = std::cos(ry), sy = std::sin(ry);
    double rx = std::atan2(-m12, sy * m02 + cy * m22);
    double rz = std::atan2(-(cy * m01 - sy * m21), cy * m00 - sy * m20);
    return {ToFloatDegrees(WrapDegrees(rx)), ToFloatDegrees(WrapDegrees(ry)),
            ToFloatDegrees(WrapDegrees(rz))};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n == Vector3::Zero()) {
        return Identity();
    }
    return FromGlm(AxisTurn(degrees, ToGlm(n)));
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    Vector3 v{q.x, q.y, q.z};
    float s = v.Magnitude();
    // atan2 keeps small angles precise where acos(w) would not.
    degrees = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
    if (s < 1e-7f) {
        degrees = 0.0f;
        axis = Vector3::Right();
    } else {
        axis = v / s;
    }
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    Vector3 r = Vector3::Cross(up.Normalized(), f);
    if (r.SqrMagnitude() < 1e-12f) {
        return FromToRotation(Vector3::Forward(), f);
    }
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    glm::mat3 basis(ToGlm(r), ToGlm(u), ToGlm(f));
    return Normalize(FromGlm(glm::quat_cast(basis)));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) {
        return Identity();
    }
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) {
        return Identity();
    }
    if (d <= -1.0f + 1e-6f) {
        // Half a turn about any perpendicular; prefer one that keeps Up for horizontal directions.
        Vector3 axis = Vector3::Cross(a, Vector3::Right());
        if (axis.SqrMagnitude() < 1e-6f) {
            axis = Vector3::Cross(a, Vector3::Forward());
        }
        axis = axis.Normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(a, b);
    float s = std::sqrt((1.0f + d) * 2.0f);
    return Normalize({c.x / s, c.y / s, c.z / s, s * 0.5f});
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n == 0.0f) {
        return Identity();
    }
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float len = std::sqrt(Dot(q, q));
    if (len < Mathf::Epsilon) {
        return Identity();
    }
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The turn between them is conj(a) * b; atan2 stays exact for tiny angles, unlike acos(dot).
    Quaternion d = Quaternion{-a.x, -a.y, -a.z, a.w} * b;
    float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2.0f * std::atan2(s, std::fabs(d.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        // Nearly the same: sin(theta) is too small to divide by; a normalised line is as good.
        return Normalize(
            {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
    }
    float theta = std::acos(Mathf::Min(d, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    return Normalize(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w);
}

void PrintTo(Quaternion q, std::ostream* os) {
    *os << fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w);
}

} // namespace pelto
