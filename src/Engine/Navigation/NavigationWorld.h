#pragma once

#include "Engine/Math/Vector3.h"
#include "Engine/Navigation/NavMeshBuildSettings.h"

#include <memory>
#include <vector>

namespace pelto {

class Engine;
class NavMeshAgent;
class NavMeshGeometry;
class NavMeshSurface;

// One engine's navigation: its mesh, the agents on it, and the frame step that moves them (in the
// frame's navigation phase, by the scaled frame time). Runs repeat exactly for the same scene and the
// same frame times.
class NavigationWorld {
public:
    // The navigation of this engine, made (and hooked into its frame) on first use.
    static NavigationWorld& Of(Engine& engine);
    static NavigationWorld* Find(const Engine& engine);

    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // Replaces the mesh with one built from `geometry`. False, with an error logged and no mesh
    // left, when nothing in it is walkable or the build fails. Agents move onto the new mesh.
    bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
               const NavMeshSurface* owner = nullptr);
    void Clear();
    bool hasMesh() const;
    const NavMeshSurface* owner() const { return owner_; }
    int polygonCount() const;
    const NavMeshBuildSettings& settings() const { return settings_; }

    // The point of the mesh nearest to `position` no further than `maxDistance` from it; false when
    // there is none (or no mesh).
    bool SamplePosition(Vector3 position, float maxDistance, Vector3* nearest) const;
    // The point of the mesh nearest to `position`, however far.
    bool ClosestPoint(Vector3 position, Vector3* nearest) const;
    // The length of the shortest walk between the mesh points nearest to `from` and `to`; false when
    // there is no mesh or no way.
    bool PathLength(Vector3 from, Vector3 to, float* length) const;

    // Moves every agent by `seconds`. The frame calls it; tests and benchmarks may too.
    void Step(float seconds);
    // Agents taking part (enabled), and of those the ones standing on the mesh.
    int agentCount() const { return static_cast<int>(agents_.size()); }
    int agentsOnMesh() const;

    // The library side, defined in the backend only.
    struct Impl;

private:
    friend class NavMeshAgent;
    friend class NavMeshSurface;

    explicit NavigationWorld(Engine& engine);

    // Surfaces enabled but not built yet build at the latest when an agent first needs the mesh.
    void RequestBuild(NavMeshSurface& surface);
    void Forget(NavMeshSurface& surface);
    void BuildPending();

    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);
    // Puts the agent on the mesh where its node stands (if not there yet); false, reporting it once,
    // when it cannot be.
    bool Place(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, Vector3 target);
    void ResetPath(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, Vector3 position);
    float RemainingDistance(const NavMeshAgent& agent) const;
    Vector3 Velocity(const NavMeshAgent& agent) const;
    void ReportNoMesh(NavMeshAgent& agent, const char* what);

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    NavMeshBuildSettings settings_;
    const NavMeshSurface* owner_ = nullptr;
    std::vector<NavMeshSurface*> pending_;
    std::vector<NavMeshAgent*> agents_;
    bool building_ = false;
};

} // namespace pelto
