#pragma once

#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

// Small value helpers on 2D vectors; each returns a new value and changes nothing.
struct Vector2Extensions {
    static Vector2 SetX(Vector2 v, float f) { return {f, v.y}; }
    static Vector2 SetY(Vector2 v, float f) { return {v.x, f}; }
    static Vector2 AddX(Vector2 v, float f) { return {v.x + f, v.y}; }
    static Vector2 AddY(Vector2 v, float f) { return {v.x, v.y + f}; }
    static Vector2 Add(Vector2 v, float f) { return {v.x + f, v.y + f}; }

    static Vector2 Mul(Vector2 v1, Vector2 v2) { return {v1.x * v2.x, v1.y * v2.y}; }
    static Vector2 Div(Vector2 v1, Vector2 v2) { return {v1.x / v2.x, v1.y / v2.y}; }
    static float Dot(Vector2 v1, Vector2 v2) { return v1.x * v2.x + v1.y * v2.y; }
    static float Cross(Vector2 v1, Vector2 v2) { return v1.x * v2.y - v1.y * v2.x; }

    static float MagnitudeNotSqrt(Vector2 v) { return v.x * v.x + v.y * v.y; }
    static bool NearCheck(Vector2 v1, Vector2 v2, float max);

    // The 2D position lies on the ground plane: y becomes z.
    static Vector3 ToVector3XZ(Vector2 v) { return {v.x, 0.0f, v.y}; }

    // Counter-clockwise for positive angles.
    static Vector2 RotateRad(Vector2 v, float rad);
    static Vector2 RotateDeg(Vector2 v, float deg);
    // Rotates by an angle drawn from the engine random source in [-r, r].
    static Vector2 RandomRotateRad(Vector2 v, float r);
    static Vector2 RandomRotateDeg(Vector2 v, float r);

    // Signed degrees in (-180, 180] from `vector` to `targetVector`, positive clockwise (seen with y
    // up); 0 when either is zero.
    static float TargetAngle(Vector2 vector, Vector2 targetVector);
    static float ForwardToTargetPositionAngle(Vector2 position, Vector2 forward, Vector2 targetPosition) {
        return TargetAngle(forward, targetPosition - position);
    }
};

} // namespace pelto
