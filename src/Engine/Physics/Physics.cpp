/*
 * Static front for the physics of whichever engine is current. Queries, gravity and syncing are
 * forwarded unchanged to that engine's world, while the rules on what may collide go to the layer
 * table or to the colliders themselves. No state is kept here.
 */
#include "Engine/Physics/Physics.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Layers.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"

namespace pelto {

namespace {

PhysicsWorld& World() {
    // Looked up anew on each call, so nothing stale is held when the current engine changes; even
    // reading gravity creates the world if there is none yet.
    return PhysicsWorld::Of(Engine::Current());
}

} // namespace

Vector3 Physics::gravity() {
    return World().gravity();
}

void Physics::SetGravity(Vector3 value) {
    World().SetGravity(value);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    // The null hit means the caller wants only the yes or no.
    return World().Raycast(origin, direction, nullptr, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return World().Raycast(origin, direction, &hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask) {
    return World().SphereCast(origin, radius, direction, &hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask) {
    return World().SphereCastAll(origin, radius, direction, maxDistance, layerMask);
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask) {
    return World().CheckSphere(position, radius, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask) {
    // The default mask here includes layer 2, unlike that of CheckSphere: with defaults, a
    // collider on that layer is listed here but does not make CheckSphere true.
    return World().OverlapSphere(position, radius, layerMask);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // The table records which layers do collide, so the flag is inverted: ignoring a pair stores
    // false.
    Layers::SetCollision(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return !Layers::Collides(layer1, layer2);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    Collider::IgnoreCollision(a, b, ignore);
}

void Physics::SyncTransforms() {
    World().SyncTransforms();
}

} // namespace pelto
