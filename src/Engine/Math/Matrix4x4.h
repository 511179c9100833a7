#pragma once

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Math/Vector4.h"

#include <ostream>

namespace pelto {

// A 4x4 float matrix acting on column vectors, stored column-major like GLM and OpenGL:
// element (row, col) is m[col * 4 + row]. Default-constructed it is all zeros.
struct Matrix4x4 {
    float m[16] = {};

    static Matrix4x4 Identity();
    static Matrix4x4 Zero() { return {}; }
    // Scales, then rotates, then translates. rot is normalised first.
    static Matrix4x4 TRS(Vector3 pos, Quaternion rot, Vector3 scale);
    static Matrix4x4 Translate(Vector3 v);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 v);
    // Projection of a left-handed view space (+z forward) into OpenGL clip space: the near plane maps
    // to z = -1, the far plane to +1. Throws std::invalid_argument unless 0 < fov < 180, aspect > 0 and
    // 0 < zNear < zFar.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    // The same view space as Perspective: z = n maps to -1, z = f to +1. Throws std::invalid_argument
    // for an empty box (l == r, b == t or n == f).
    static Matrix4x4 Ortho(float l, float r, float b, float t, float n, float f);
    // The object-to-world matrix of something at from facing to, its up towards up (TRS with
    // LookRotation); its inverse is the view matrix of a camera placed so.
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);

    // A singular matrix gives the zero matrix.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;

    // Throw std::out_of_range outside 0..3.
    float operator()(int row, int col) const;
    float& operator()(int row, int col);
    Vector4 GetColumn(int col) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int col, Vector4 v);

    // Full projective transform: divides by the resulting w.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform: the bottom row is taken as (0, 0, 0, 1).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Upper 3x3 only: directions, no translation.
    Vector3 MultiplyVector(Vector3 v) const;
    Vector4 operator*(Vector4 v) const;
    Matrix4x4 operator*(const Matrix4x4& o) const;

    // Read back what TRS built. Exact (to float precision) for non-negative scales; with a mirroring
    // matrix the x scale reads negative. A zero scale axis is rebuilt from the others.
    Vector3 GetPosition() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;

    const float* Data() const { return m; }
    float* Data() { return m; }
};

// Column by column, as Vector4 compares.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) {
    return !(a == b);
}

// Four rows, tab separated, 5 decimals.
std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat);

} // namespace pelto
