#pragma once

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

// A point of a Spline in the spline object's local space: where it is, which way is up there (the
// roll included) and the orientation whose forward is the curve's direction and whose up is `up`.
struct SplineSample {
    Vector3 location;
    Vector3 up{0, 1, 0};
    Quaternion rotation;

    Vector3 forward() const { return rotation * Vector3::Forward(); }
    Vector3 right() const { return rotation * Vector3::Right(); }
};

} // namespace pelto
