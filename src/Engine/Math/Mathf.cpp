/*
 * Implements stateless scalar helpers that build on one another. Clamp01 bounds the clamped
 * interpolations, Repeat does the wrapping for PingPong and DeltaAngle, and the conversions to int
 * share one saturating cast.
 */
#include "Engine/Math/Mathf.h"

#include <climits>
#include <cmath>

namespace pelto {

namespace {

// Float to int without undefined behaviour for values outside int's range.
int SaturateToInt(float f) {
    if (std::isnan(f)) {
        return 0;
    }
    // 2^31 is exact in float while INT_MAX is not, hence the test with >= against the power of
    // two.
    if (f >= 2147483648.0f) {
        return INT_MAX;
    }
    if (f <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(f);
}

} // namespace

bool Mathf::Approximately(float a, float b) {
    // The Epsilon term keeps the bound above zero, so two zeros pass the strict comparison.
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::Abs(float f) {
    return std::fabs(f);
}
float Mathf::Min(float a, float b) {
    return a < b ? a : b;
}
float Mathf::Max(float a, float b) {
    return a > b ? a : b;
}

// NaN fails both comparisons and is returned unchanged.
float Mathf::Clamp(float v, float lo, float hi) {
    if (v < lo) {
        return lo;
    }
    if (v > hi) {
        return hi;
    }
    return v;
}

float Mathf::Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

float Mathf::Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Mathf::LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float Mathf::InverseLerp(float a, float b, float v) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((v - a) / (b - a));
}

float Mathf::MoveTowards(float cur, float target, float maxDelta) {
    // Returning target here prevents overshoot. A negative maxDelta never gets in and moves cur
    // away from target.
    if (std::fabs(target - cur) <= maxDelta) {
        return target;
    }
    return cur + Sign(target - cur) * maxDelta;
}

float Mathf::Repeat(float t, float length) {
    // floor rounds down, so negatives wrap upwards: -30 with length 360 gives -30 + 360 = 330.
    float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length (e.g. a tiny negative t); keep the range half-open.
    if (r >= length) {
        r -= length;
    }
    return Clamp(r, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 stays 4 in the doubled range and folds back to 3 - 1 = 2.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return d;
}

float Mathf::LerpAngle(float a, float b, float t) {
    // The result is not wrapped: from 350 to 10 at t = 1 gives 370.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

// nearbyint follows the default rounding mode, round-half-to-even.
float Mathf::Round(float f) {
    return std::nearbyint(f);
}
int Mathf::RoundToInt(float f) {
    return SaturateToInt(std::nearbyint(f));
}
int Mathf::FloorToInt(float f) {
    return SaturateToInt(std::floor(f));
}
int Mathf::CeilToInt(float f) {
    return SaturateToInt(std::ceil(f));
}

} // namespace pelto
