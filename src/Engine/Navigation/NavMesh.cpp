/*
 * Answers each query through the navigation world that belongs to the current engine. When Find
 * returns null the result is false, and nothing has been written through the output pointer.
 */
#include "Engine/Navigation/NavMesh.h"

#include "Engine/Core/Engine.h"
#include "Engine/Navigation/NavigationWorld.h"

namespace pelto {

bool NavMesh::SamplePosition(Vector3 sourcePosition, Vector3* hit, float maxDistance) {
    const NavigationWorld* world = NavigationWorld::Find(Engine::Current());
    return world && world->SamplePosition(sourcePosition, maxDistance, hit);
}

bool NavMesh::CalculatePathLength(Vector3 from, Vector3 to, float* length) {
    const NavigationWorld* world = NavigationWorld::Find(Engine::Current());
    return world && world->PathLength(from, to, length);
}

} // namespace pelto
