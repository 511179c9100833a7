/*
 * Builds, combines and takes apart 4x4 matrices. Products, inverses, determinants and projections
 * go to GLM through ToGlm and FromGlm copies, while element access and the affine transforms work
 * on the float array directly. TRS is the central builder: Translate, Rotate, Scale and LookAt
 * call it with neutral values for the parts they don't set. Rotation and LossyScale reverse it and
 * share SignedScale, so both put a mirror on the x axis.
 */
#include "Engine/Math/Matrix4x4.h"

#include "Engine/Math/GlmConvert.h"
#include "Engine/Math/Mathf.h"

#include <cmath>
#include <fmt/format.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <stdexcept>

namespace pelto {

namespace {

void CheckIndex(int i, const char* what) {
    if (i < 0 || i > 3) {
        throw std::out_of_range(fmt::format("Matrix4x4 {} {} out of range", what, i));
    }
}

} // namespace

Matrix4x4 Matrix4x4::Identity() {
    return FromGlm(glm::mat4(1.0f));
}

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion rot, Vector3 scale) {
    glm::mat3 r = glm::mat3_cast(ToGlm(Quaternion::Normalize(rot)));
    glm::mat4 out(1.0f);
    // Scaling the rotation's columns gives translate * rotate * scale without multiplying
    // matrices. With no rotation and scale.x = 2, the first column is (2, 0, 0, 0).
    out[0] = glm::vec4(r[0] * scale.x, 0.0f);
    out[1] = glm::vec4(r[1] * scale.y, 0.0f);
    out[2] = glm::vec4(r[2] * scale.z, 0.0f);
    out[3] = glm::vec4(ToGlm(pos), 1.0f);
    return FromGlm(out);
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    return TRS(v, Quaternion::Identity(), Vector3::One());
}
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    return TRS(Vector3::Zero(), q, Vector3::One());
}
Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    return TRS(Vector3::Zero(), Quaternion::Identity(), v);
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    // The comparisons are written in negated form so that a NaN argument is rejected too.
    if (!(fovDegrees > 0.0f && fovDegrees < 180.0f) || !(aspect > 0.0f) || !(zNear > 0.0f) ||
        !(zFar > zNear)) {
        throw std::invalid_argument(
            fmt::format("Matrix4x4::Perspective: bad fov {}, aspect {}, near {}, far {}", fovDegrees, aspect,
                        zNear, zFar));
    }
    return FromGlm(glm::perspectiveLH_NO(fovDegrees * Mathf::Deg2Rad, aspect, zNear, zFar));
}

Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    if (l == r || b == t || n == f) {
        throw std::invalid_argument(
            fmt::format("Matrix4x4::Ortho: empty box l {} r {} b {} t {} n {} f {}", l, r, b, t, n, f));
    }
    return FromGlm(glm::orthoLH_NO(l, r, b, t, n, f));
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

Matrix4x4 Matrix4x4::Inverse() const {
    glm::mat4 g = ToGlm(*this);
    if (glm::determinant(g) == 0.0f) {
        return Zero();
    }
    Matrix4x4 inv = FromGlm(glm::inverse(g));
    // A determinant that is tiny but not zero can still overflow the inverse, so a result with an
    // infinite or NaN element also counts as singular.
    for (float v : inv.m) {
        if (!std::isfinite(v)) {
            return Zero();
        }
    }
    return inv;
}

Matrix4x4 Matrix4x4::Transpose() const {
    return FromGlm(glm::transpose(ToGlm(*this)));
}

float Matrix4x4::Determinant() const {
    return glm::determinant(ToGlm(*this));
}

float Matrix4x4::operator()(int row, int col) const {
    // Reuses the checked non-const overload. The cast is harmless because that overload only picks
    // an element, and the value is copied out here.
    return const_cast<Matrix4x4&>(*this)(row, col);
}

float& Matrix4x4::operator()(int row, int col) {
    CheckIndex(row, "row");
    CheckIndex(col, "column");
    // Row 2 of column 3 is m[14], the z translation.
    return m[col * 4 + row];
}

Vector4 Matrix4x4::GetColumn(int col) const {
    CheckIndex(col, "column");
    return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
}

Vector4 Matrix4x4::GetRow(int row) const {
    CheckIndex(row, "row");
    // Neighbours in a row lie four floats apart: row 1 is m[1], m[5], m[9], m[13].
    return {m[row], m[4 + row], m[8 + row], m[12 + row]};
}

void Matrix4x4::SetColumn(int col, Vector4 v) {
    CheckIndex(col, "column");
    m[col * 4] = v.x;
    m[col * 4 + 1] = v.y;
    m[col * 4 + 2] = v.z;
    m[col * 4 + 3] = v.w;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 v = *this * Vector4(p, 1.0f);
    // For an affine matrix w is 1, and the result equals that of MultiplyPoint3x4.
    return v.XYZ() / v.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return FromGlm(ToGlm(*this) * ToGlm(v));
}

// With column vectors the product applies o first, then this matrix.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    return FromGlm(ToGlm(*this) * ToGlm(o));
}

Vector3 Matrix4x4::GetPosition() const {
    return {m[12], m[13], m[14]};
}

namespace {

// Column lengths of the upper 3x3, the x one negative when the matrix mirrors.
glm::vec3 SignedScale(const glm::mat3& a) {
    glm::vec3 s(glm::length(a[0]), glm::length(a[1]), glm::length(a[2]));
    // Lengths lose their sign, and the determinant shows only that an odd number of axes is
    // mirrored, not which. A TRS scale of (1, -2, 3) therefore reads back as (-1, 2, 3), and
    // Rotation differs from the original to match.
    if (glm::determinant(a) < 0.0f) {
        s.x = -s.x;
    }
    return s;
}

// Below this a column is taken as squashed flat and carries no direction.
constexpr float kFlatColumn = 1e-18f;

} // namespace

// Divides the scale out of the columns and converts the remaining basis to a quaternion. One flat
// column is rebuilt from the other two, two flat columns leave a single direction to turn onto,
// and three give identity.
Quaternion Matrix4x4::Rotation() const {
    glm::mat3 a(ToGlm(*this));
    glm::vec3 s = SignedScale(a);
    bool flat[3];
    int flatCount = 0;
    for (int i = 0; i < 3; ++i) {
        flat[i] = std::fabs(s[i]) < kFlatColumn;
        if (flat[i]) {
            ++flatCount;
        } else {
            // Dividing by the signed x length also flips a mirrored x column, which leaves a
            // proper rotation for quat_cast; a reflection has no quaternion.
            a[i] /= s[i];
        }
    }
    if (flatCount == 3) {
        return Quaternion::Identity();
    }
    if (flatCount == 1) {
        for (int i = 0; i < 3; ++i) {
            if (flat[i]) {
                // The cyclic order gives the rebuilt axis the right sign: x is y cross z, y is z
                // cross x, z is x cross y.
                glm::vec3 rebuilt = glm::cross(a[(i + 1) % 3], a[(i + 2) % 3]);
                float len = glm::length(rebuilt);
                // Parallel columns have almost no cross product. flatCount then stays 1, and the
                // single-direction case below takes over.
                if (len > 1e-6f) {
                    a[i] = rebuilt / len;
                    flatCount = 0;
                }
            }
        }
    }
    if (flatCount > 0) {
        // Only one direction is known: the shortest turn onto it.
        for (int i = 0; i < 3; ++i) {
            if (!flat[i]) {
                glm::vec3 axis(0.0f);
                axis[i] = 1.0f;
                // Returns at the first column that is not flat, so x is preferred over y, and y
                // over z.
                return Quaternion::FromToRotation(FromGlm(axis), FromGlm(a[i]));
            }
        }
    }
    return Quaternion::Normalize(FromGlm(glm::quat_cast(a)));
}

Vector3 Matrix4x4::LossyScale() const {
    return FromGlm(SignedScale(glm::mat3(ToGlm(*this))));
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c) {
        if (a.GetColumn(c) != b.GetColumn(c)) {
            return false;
        }
    }
    return true;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat) {
    // Goes through the accessor row by row, since printing m in storage order would show the
    // transpose.
    for (int r = 0; r < 4; ++r) {
        os << fmt::format("{:.5f}\t{:.5f}\t{:.5f}\t{:.5f}\n", mat(r, 0), mat(r, 1), mat(r, 2), mat(r, 3));
    }
    return os;
}

} // namespace pelto
