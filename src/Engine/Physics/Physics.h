#pragma once

#include "Engine/Math/Vector3.h"
#include "Engine/Physics/RaycastHit.h"

#include <limits>
#include <vector>

namespace pelto {

class Collider;

// The running engine's physics queries and settings (see PhysicsWorld for the rules they follow).
// Layer masks have bit i set for layer i.
class Physics {
public:
    static constexpr int AllLayers = ~0;
    // Everything but "Ignore Raycast" (layer 2).
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 gravity();
    static void SetGravity(Vector3 value);

    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance = Infinity,
                                                 int layerMask = DefaultRaycastLayers);
    static bool CheckSphere(Vector3 position, float radius, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = AllLayers);

    // The collision matrix (see Layers): whether objects on two layers pass through each other.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Two colliders that pass through each other whatever their layers, until undone or either is
    // destroyed.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);

    static void SyncTransforms();
};

} // namespace pelto
