/*
 * Implements the four-float vector's indexing, length, clamped interpolation and printing; w
 * counts as a full component throughout.
 */
#include "Engine/Math/Vector4.h"

#include "Engine/Math/Mathf.h"

#include <cmath>
#include <fmt/format.h>
#include <stdexcept>

namespace pelto {

float& Vector4::operator[](int i) {
    switch (i) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        throw std::out_of_range(fmt::format("Vector4 index {} out of range", i));
    }
}

float Vector4::operator[](int i) const {
    // Shares the switch and its throw with the other overload; the value is only read.
    return const_cast<Vector4&>(*this)[i];
}

float Vector4::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

Vector4 Vector4::Normalized() const {
    float len = Magnitude();
    // The threshold keeps a tiny length from becoming a divisor that would magnify rounding noise
    // into a direction.
    if (len > 1e-5f) {
        return *this / len;
    }
    return Zero();
}

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

std::ostream& operator<<(std::ostream& os, Vector4 v) {
    return os << fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w);
}

void PrintTo(Vector4 v, std::ostream* os) {
    *os << fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w);
}

} // namespace pelto
