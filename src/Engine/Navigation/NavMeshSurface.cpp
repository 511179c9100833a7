#include "Engine/Navigation/NavMeshSurface.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Navigation/NavMeshGeometry.h"
#include "Engine/Navigation/NavigationWorld.h"
#include "Engine/Physics/Collider.h"

#include <algorithm>
#include <vector>

namespace pelto {

bool NavMeshSurface::BuildNavMesh() {
    NavMeshGeometry geometry;
    CollectGeometry(geometry);
    NavigationWorld& world = NavigationWorld::Of(engine());
    std::erase(world.pending_, this);
    return world.Build(geometry, settings, this);
}

void NavMeshSurface::CollectGeometry(NavMeshGeometry& geometry) const {
    const Transform& ground = transform();
    // In the scene's order, so the same scene always gives the same mesh.
    for (const auto& object : gameObject().scene().objects()) {
        if (!object->activeInHierarchy() || !object->IsAlive()) {
            continue;
        }
        const bool walkable = object->transform().IsChildOf(ground);
        if (!walkable && !(obstacleLayers & (1 << object->layer))) {
            continue;
        }
        for (const Collider* collider : object->GetComponents<Collider>()) {
            if (!collider->enabled() || collider->isTrigger() || collider->attachedRigidbody()) {
                continue;
            }
            geometry.AddCollider(*collider, walkable);
        }
    }
}

bool NavMeshSurface::hasNavMesh() const {
    const NavigationWorld* world = NavigationWorld::Find(engine());
    return world && world->owner() == this && world->hasMesh();
}

int NavMeshSurface::polygonCount() const {
    return hasNavMesh() ? NavigationWorld::Find(engine())->polygonCount() : 0;
}

void NavMeshSurface::OnEnable() {
    // Not yet: the rest of the scene may still be on its way. It builds before its first frame, or
    // sooner when an agent needs the mesh.
    NavigationWorld::Of(engine()).RequestBuild(*this);
}

void NavMeshSurface::Start() {
    NavigationWorld& world = NavigationWorld::Of(engine());
    if (std::find(world.pending_.begin(), world.pending_.end(), this) != world.pending_.end()) {
        BuildNavMesh();
    }
}

void NavMeshSurface::OnDisable() {
    if (NavigationWorld* world = NavigationWorld::Find(engine())) {
        world->Forget(*this);
    }
}

} // namespace pelto
