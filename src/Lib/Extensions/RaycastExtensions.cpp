/*
 * Casts a cone by sweeping a sphere through the physics scene and then filtering the hits by
 * angle.
 */
#include "Lib/Extensions/RaycastExtensions.h"

#include "Engine/Physics/Physics.h"

namespace pelto {

std::vector<RaycastHit> RaycastExtensions::ConeCastAll(Vector3 origin, Vector3 direction, float coneAngle,
                                                       float maxRadius, float maxDistance, int layerMask) {
    std::vector<RaycastHit> swept = Physics::SphereCastAll(origin - Vector3(0, 0, maxRadius), maxRadius,
                                                           direction, maxDistance, layerMask);
    std::vector<RaycastHit> inside;
    for (const RaycastHit& hit : swept) {
        // The comparison is strict: with a coneAngle of 30, a hit exactly 30 degrees off is
        // dropped.
        if (Vector3::Angle(direction, hit.point - origin) < coneAngle) {
            inside.push_back(hit);
        }
    }
    return inside;
}

} // namespace pelto
