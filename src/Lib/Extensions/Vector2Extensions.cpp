/*
 * Rotates 2D vectors, measures signed angles between them and tests distances; the degree versions
 * convert their angle and hand over to the radian ones.
 */
#include "Lib/Extensions/Vector2Extensions.h"

#include "Engine/Core/Random.h"
#include "Engine/Math/Mathf.h"

#include <cmath>

namespace pelto {

// Compares squares, which spares a square root: a distance of exactly max counts as near, and a
// negative max acts like its absolute value.
bool Vector2Extensions::NearCheck(Vector2 v1, Vector2 v2, float max) {
    return MagnitudeNotSqrt(v2 - v1) <= max * max;
}

Vector2 Vector2Extensions::RotateRad(Vector2 v, float rad) {
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vector2 Vector2Extensions::RotateDeg(Vector2 v, float deg) {
    return RotateRad(v, deg * Mathf::Deg2Rad);
}

Vector2 Vector2Extensions::RandomRotateRad(Vector2 v, float r) {
    return RotateRad(v, Random::Range(-r, r));
}

Vector2 Vector2Extensions::RandomRotateDeg(Vector2 v, float r) {
    return RandomRotateRad(v, r * Mathf::Deg2Rad);
}

// Normalizing first lets the cross and dot products serve as sine and cosine: vector (0, 1) and
// target (1, 0) give sine 1 and cosine 0, so 90.
float Vector2Extensions::TargetAngle(Vector2 vector, Vector2 targetVector) {
    const Vector2 a = targetVector.Normalized();
    const Vector2 b = vector.Normalized();
    if (MagnitudeNotSqrt(a) == 0.0f || MagnitudeNotSqrt(b) == 0.0f) {
        // Signed zeros would otherwise turn atan2 into +-180.
        return 0.0f;
    }
    // Adding +0 clears a negative zero, so "straight behind" reads 180 rather than -180.
    const float sine = a.x * b.y - a.y * b.x + 0.0f;
    const float cosine = a.x * b.x + a.y * b.y;
    return std::atan2(sine, cosine) * Mathf::Rad2Deg;
}

} // namespace pelto
