#pragma once

#include "Engine/Math/Vector3.h"

namespace pelto {

// One control point of a Spline, in the spline object's local space. A zero tangent lets the spline
// choose one from the neighbouring points; roll (degrees) banks the curve about its direction.
struct SplinePoint {
    Vector3 position;
    Vector3 tangent;
    float roll = 0;

    constexpr SplinePoint() = default;
    constexpr SplinePoint(Vector3 position, Vector3 tangent = {}, float roll = 0)
        : position(position), tangent(tangent), roll(roll) {}
};

} // namespace pelto
