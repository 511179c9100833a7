/*
 * Turns linear progress into eased progress. Evaluate settles both ends itself and picks a curve
 * for what lies between. Many families are written once, as an ease-in, from which Out takes the
 * mirror image and InOut joins a half-size copy to its own mirror. Bounce goes the other way, with
 * InBounce derived from OutBounce. No state is kept between calls.
 */
#include "Engine/Tween/EaseFunction.h"

#include <cmath>

namespace pelto {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal steepness. 7.5625 is 2.75 squared, so the first reaches 1 at t = 1 /
// 2.75; each later one starts and ends at 1, dipping to 0.75, 0.9375 and 0.984375.
float OutBounce(float t) {
    if (t < 1 / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// With InQuad, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float InOut(float t, float (*in)(float)) {
    return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
}

float InPow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) {
        r *= t;
    }
    return r;
}

float InSine(float t) {
    return 1 - std::cos(t * kHalfPi);
}
float InQuad(float t) {
    return t * t;
}
float InCubic(float t) {
    return t * t * t;
}
float InQuart(float t) {
    return InPow(t, 4);
}
float InQuint(float t) {
    return InPow(t, 5);
}
float InExpo(float t) {
    return std::pow(2.0f, 10 * (t - 1));
}
float InCirc(float t) {
    return 1 - std::sqrt(1 - t * t);
}
float InBack(float t) {
    return t * t * ((kBack + 1) * t - kBack);
}
float InBackInOut(float t) {
    return t * t * ((kBackInOut + 1) * t - kBackInOut);
}
float InElastic(float t) {
    // Period 0.3, amplitude 1: the usual spring.
    constexpr float p = 0.3f;
    return -std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * (2 * kPi) / p);
}
float InElasticInOut(float t) {
    constexpr float p = 0.45f; // the in-out spring is softer, as it plays twice in one duration
    return -std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * (2 * kPi) / p);
}
float InBounce(float t) {
    return 1 - OutBounce(1 - t);
}

float Out(float t, float (*in)(float)) {
    return 1 - in(1 - t);
}

} // namespace

float EaseFunction::Evaluate(Ease ease, float t) {
    // The negated test also sends NaN to 0. The ends are settled before the curves because some
    // miss them: InExpo(0) would be 2 to the power -10.
    if (!(t > 0)) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return InSine(t);
    case Ease::OutSine:
        return std::sin(t * kHalfPi);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return InQuad(t);
    case Ease::OutQuad:
        // Equals 1 - (1 - t) * (1 - t), so t = 0.5 gives 0.75.
        return -t * (t - 2);
    case Ease::InOutQuad:
        return InOut(t, InQuad);
    case Ease::InCubic:
        return InCubic(t);
    case Ease::OutCubic:
        return Out(t, InCubic);
    case Ease::InOutCubic:
        return InOut(t, InCubic);
    case Ease::InQuart:
        return InQuart(t);
    case Ease::OutQuart:
        return Out(t, InQuart);
    case Ease::InOutQuart:
        return InOut(t, InQuart);
    case Ease::InQuint:
        return InQuint(t);
    case Ease::OutQuint:
        return Out(t, InQuint);
    case Ease::InOutQuint:
        return InOut(t, InQuint);
    case Ease::InExpo:
        return InExpo(t);
    case Ease::OutExpo:
        return Out(t, InExpo);
    case Ease::InOutExpo:
        return InOut(t, InExpo);
    case Ease::InCirc:
        return InCirc(t);
    case Ease::OutCirc:
        return Out(t, InCirc);
    case Ease::InOutCirc:
        return InOut(t, InCirc);
    case Ease::InBack:
        return InBack(t);
    case Ease::OutBack:
        return Out(t, InBack);
    case Ease::InOutBack:
        return InOut(t, InBackInOut);
    case Ease::InElastic:
        return InElastic(t);
    case Ease::OutElastic:
        return Out(t, InElastic);
    case Ease::InOutElastic:
        return InOut(t, InElasticInOut);
    case Ease::InBounce:
        return InBounce(t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return InOut(t, InBounce);
    }
    // Reached only by a value outside the enum, which plays as linear.
    return t;
}

} // namespace pelto
