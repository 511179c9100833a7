#pragma once

#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

class Transform;

// Small value helpers on 3D vectors; each returns a new value and changes nothing.
struct Vector3Extensions {
    // Diagonals in the x/y plane, kept at the length the game was tuned with (not unit length).
    static inline const Vector3 upright{0.8509035f, 0.8509035f, 0.0f};
    static inline const Vector3 upleft{-0.8509035f, 0.8509035f, 0.0f};
    static inline const Vector3 downright{0.8509035f, -0.8509035f, 0.0f};
    static inline const Vector3 downleft{-0.8509035f, -0.8509035f, 0.0f};

    static Vector3 SetX(Vector3 v, float f) { return {f, v.y, v.z}; }
    static Vector3 SetY(Vector3 v, float f) { return {v.x, f, v.z}; }
    static Vector3 SetZ(Vector3 v, float f) { return {v.x, v.y, f}; }
    static Vector3 AddX(Vector3 v, float f) { return {v.x + f, v.y, v.z}; }
    static Vector3 AddY(Vector3 v, float f) { return {v.x, v.y + f, v.z}; }
    static Vector3 AddZ(Vector3 v, float f) { return {v.x, v.y, v.z + f}; }
    static Vector3 MulX(Vector3 v, float f) { return {v.x * f, v.y, v.z}; }
    static Vector3 MulY(Vector3 v, float f) { return {v.x, v.y * f, v.z}; }
    static Vector3 MulZ(Vector3 v, float f) { return {v.x, v.y, v.z * f}; }

    static Vector3 Mul(Vector3 v1, Vector3 v2) { return {v1.x * v2.x, v1.y * v2.y, v1.z * v2.z}; }
    static Vector3 Div(Vector3 v1, Vector3 v2) { return {v1.x / v2.x, v1.y / v2.y, v1.z / v2.z}; }

    // The shorter / longer of the two; on a tie the second.
    static Vector3 Min(Vector3 v1, Vector3 v2);
    static Vector3 Max(Vector3 v1, Vector3 v2);
    // Each coordinate of v1 + v2 rounded to the nearest integer, halves to the even neighbour.
    static Vector3 Round(Vector3 v1, Vector3 v2);
    static Vector3 Center(Vector3 v1, Vector3 v2) { return v1 + (v2 - v1) * 0.5f; }

    static float MagnitudeNotSqrt(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    // NaN coordinates become 0; infinities stay.
    static Vector3 FixIfNaN(Vector3 v);

    static Vector2 ToVector2(Vector3 v) { return {v.x, v.y}; }
    static Vector2 ToVector2XZ(Vector3 v) { return {v.x, v.z}; }

    static bool NearCheckX(Vector3 v1, Vector3 v2, float max);
    static bool NearCheckY(Vector3 v1, Vector3 v2, float max);
    static bool NearCheckZ(Vector3 v1, Vector3 v2, float max);
    static bool NearCheck(Vector3 v1, Vector3 v2, float max);
    static bool NearCheck(Vector3 v1, Vector3 v2, float min, float max);

    static Vector3 RotateXRad(Vector3 v, float rad);
    static Vector3 RotateYRad(Vector3 v, float rad);
    static Vector3 RotateZRad(Vector3 v, float rad);
    static Vector3 RotateXDeg(Vector3 v, float deg);
    static Vector3 RotateYDeg(Vector3 v, float deg);
    static Vector3 RotateZDeg(Vector3 v, float deg);
    // Euler angles in degrees applied z first, then x, then y, like a node's rotation.
    static Vector3 Rotate(Vector3 v, Vector3 eulerAngles);

    // Signed heading in degrees, (-180, 180], on the ground plane from `forward` to the target,
    // positive clockwise seen from above. A 2D `forward` is already (x, z).
    static float ForwardToTargetPositionXZAngle(Vector3 position, Vector3 forward, Vector3 targetPosition);
    static float ForwardToTargetPositionXZAngle(Vector3 position, Vector2 forward, Vector3 targetPosition);
    static float ForwardToVectorXZAngle(Vector3 forward, Vector3 vector);
    static float ForwardToVectorXZAngle(Vector2 forward, Vector3 vector);

    // v turned by a random tilt in [0, conicAngle] degrees about `up`, then by a random spin in
    // [0, 360] about `forward` (the spin is drawn first).
    static Vector3 RandomInsideCone(Vector3 v, Vector3 up, Vector3 forward, float conicAngle);
    // The same about the node's own up and forward directions.
    static Vector3 RandomInsideCone(Vector3 v, const Transform& node, float conicAngle);
};

} // namespace pelto
