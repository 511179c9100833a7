#pragma once

#include "Engine/Math/Vector3.h"
#include "Engine/Physics/RaycastHit.h"

#include <vector>

namespace pelto {

// Physics queries shaped for the game.
struct RaycastExtensions {
    // The colliders met by a sphere of `maxRadius` swept `maxDistance` along `direction` from
    // origin − (0, 0, maxRadius) (the start is shifted along world z whatever the direction), keeping,
    // in the sweep's order, the hits whose point lies less than `coneAngle` degrees off `direction` as
    // seen from `origin`. Only colliders on the layers of `layerMask` are swept.
    static std::vector<RaycastHit> ConeCastAll(Vector3 origin, Vector3 direction, float coneAngle,
                                               float maxRadius, float maxDistance, int layerMask);
};

} // namespace pelto
