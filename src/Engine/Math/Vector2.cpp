/*
 * Implements the vector operations that need square roots, trigonometry, clamping or text. Lengths
 * are built on SqrMagnitude, and both angle functions share Angle's unsigned result.
 */
#include "Engine/Math/Vector2.h"

#include "Engine/Math/Mathf.h"

#include <cmath>
#include <fmt/format.h>
#include <stdexcept>

namespace pelto {

float& Vector2::operator[](int i) {
    switch (i) {
    case 0:
        return x;
    case 1:
        return y;
    default:
        throw std::out_of_range(fmt::format("Vector2 index {} out of range", i));
    }
}

float Vector2::operator[](int i) const {
    // The cast shares the switch and its throw; the element is only read and comes back by value.
    return const_cast<Vector2&>(*this)[i];
}

float Vector2::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

Vector2 Vector2::Normalized() const {
    float len = Magnitude();
    if (len > 1e-5f) {
        return *this / len;
    }
    return Zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).Magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::Min(Vector2 a, Vector2 b) {
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)};
}
Vector2 Vector2::Max(Vector2 a, Vector2 b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1, where acos would give NaN.
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // The sign comes from the 2D cross product: Right to Up gives 1 * 1 - 0 * 0 = 1, so +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::MoveTowards(Vector2 cur, Vector2 target, float maxDelta) {
    Vector2 d = target - cur;
    float sqrDist = d.SqrMagnitude();
    // Returning target itself avoids overshoot and a division by zero. From (0, 0) to (3, 4) with
    // maxDelta 2, 25 > 4, so the result is (1.2, 1.6). A negative maxDelta moves away from the
    // target.
    if (sqrDist == 0.0f || (maxDelta >= 0.0f && sqrDist <= maxDelta * maxDelta)) {
        return target;
    }
    return cur + d / std::sqrt(sqrDist) * maxDelta;
}

std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << fmt::format("({:.2f}, {:.2f})", v.x, v.y);
}

void PrintTo(Vector2 v, std::ostream* os) {
    *os << fmt::format("({}, {})", v.x, v.y);
}

} // namespace pelto
