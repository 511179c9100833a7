#pragma once

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

// Where a virtual camera wants the real camera to be: world position, rotation and vertical field
// of view in degrees.
struct CameraState {
    Vector3 position{};
    Quaternion rotation = Quaternion::Identity();
    float fieldOfView = 60;
};

} // namespace pelto
