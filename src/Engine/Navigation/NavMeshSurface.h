#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Navigation/NavMeshBuildSettings.h"

namespace pelto {

class NavMeshGeometry;

// Builds the engine's navigation mesh for its scene, at scene start and again on BuildNavMesh().
// The ground is every collider on this object and below it (where flat enough to walk); every other
// static collider of the scene on `obstacleLayers` is solid, and the mesh keeps the agent radius
// away from it. Triggers and colliders that belong to a Rigidbody (kinematic ones too) are left out:
// what moves cannot be baked. An engine has one navigation mesh: the surface that built last owns
// it, and takes it away when disabled or destroyed.
class NavMeshSurface : public Behaviour {
public:
    NavMeshBuildSettings settings;
    // Which layers' colliders (outside this object's subtree) block the mesh.
    int obstacleLayers = ~0;

    // Builds now from the scene as it stands; false (and an error logged) when nothing walkable was
    // found or the build failed, leaving the engine without a mesh.
    bool BuildNavMesh();
    // Collects the triangles a build would use, for checks and tools.
    void CollectGeometry(NavMeshGeometry& geometry) const;

    // Whether the engine's current mesh is this surface's.
    bool hasNavMesh() const;
    // Polygons of this surface's mesh; 0 when it owns none.
    int polygonCount() const;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
};

} // namespace pelto
