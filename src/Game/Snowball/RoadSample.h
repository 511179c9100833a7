#pragma once

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

// A point of the course in world space: where it is, the road's orientation there (forward along the
// road, up away from its surface) and that up direction.
struct RoadSample {
    Vector3 position;
    Quaternion rotation;
    Vector3 up{0, 1, 0};
};

} // namespace pelto
