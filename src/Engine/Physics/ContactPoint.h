#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"

namespace pelto {

class Collider;

// One point where two colliders touch, seen from the collider that receives the report.
struct ContactPoint {
    Vector3 point;
    // Points from the other collider towards this one.
    Vector3 normal;
    // Negative while the two overlap.
    float separation = 0;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

} // namespace pelto
