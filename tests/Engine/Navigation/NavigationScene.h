#pragma once

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Navigation/NavMeshSurface.h"
#include "Engine/Navigation/NavigationWorld.h"
#include "Engine/Physics/BoxCollider.h"
#include "Support/EngineFixture.h"

#include <string>

namespace pelto::test {

// A headless engine with builders for navigation play tests: a floor whose top is y = 0 carrying the
// surface, boxes standing on it, and agents.
class NavigationFixture : public EngineFixture {
protected:
    NavigationWorld& World() { return NavigationWorld::Of(E()); }

    static SceneObject& Box(const std::string& name, Vector3 center, Vector3 size,
                            Transform* parent = nullptr) {
        auto& o = SceneObject::Create(name, parent);
        o.transform().SetPosition(center);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }

    // The floor spans x and z in [-halfX, halfX] x [-halfZ, halfZ].
    static NavMeshSurface& Floor(float halfX = 10, float halfZ = 10) {
        auto& floor = Box("Floor", Vector3(0, -0.5f, 0), Vector3(2 * halfX, 1, 2 * halfZ));
        return floor.AddComponent<NavMeshSurface>();
    }

    // A box of the given footprint standing on the floor.
    static SceneObject& Obstacle(const std::string& name, Vector3 footCenter, Vector3 size) {
        return Box(name, footCenter + Vector3(0, size.y / 2, 0), size);
    }

    static NavMeshAgent& Agent(const std::string& name, Vector3 position) {
        auto& o = SceneObject::Create(name);
        o.transform().SetPosition(position);
        return o.AddComponent<NavMeshAgent>();
    }

    // Distance in the ground plane.
    static float Flat(Vector3 a, Vector3 b) {
        const float dx = a.x - b.x, dz = a.z - b.z;
        return std::sqrt(dx * dx + dz * dz);
    }
};

} // namespace pelto::test
