#pragma once

#include <limits>

namespace pelto {

// Scalar helpers with the engine's float semantics (angles in degrees).
struct Mathf {
    static constexpr float PI = 3.14159265f;
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;
    // Smallest positive (denormal) float.
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // |a-b| < max(1e-6 * max(|a|,|b|), Epsilon * 8): relative for large values, almost exact near zero.
    static bool Approximately(float a, float b);

    static float Abs(float f);
    static float Min(float a, float b);
    static float Max(float a, float b);
    static float Clamp(float v, float lo, float hi);
    static float Clamp01(float v);

    // t clamped to [0, 1].
    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    // Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float v);
    static float MoveTowards(float cur, float target, float maxDelta);

    // t wrapped into [0, length).
    static float Repeat(float t, float length);
    // t bouncing between 0 and length.
    static float PingPong(float t, float length);
    // Shortest signed difference b - a in degrees, in (-180, 180].
    static float DeltaAngle(float a, float b);
    static float LerpAngle(float a, float b, float t);
    static float SmoothStep(float from, float to, float t);

    // 1 for f >= 0 (and for +-0), else -1.
    static float Sign(float f);
    // Halves go to the even neighbour.
    static float Round(float f);
    // Halves go to the even neighbour; out-of-range values saturate, NaN gives 0.
    static int RoundToInt(float f);
    static int FloorToInt(float f);
    static int CeilToInt(float f);
};

} // namespace pelto
