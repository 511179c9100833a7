#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Render/Mesh.h"

#include <memory>
#include <vector>

namespace pelto {

// Rolls its object's mesh as rings of waves around `waveOriginPosition`, each face lit flat. When
// woken it gives the object its own copy of the mesh with no vertex shared between triangles; every
// frame it lifts each vertex by the wave at its squared distance from the origin (in the mesh's own
// x/z plane), so the rings crowd together away from the origin.
class PolyWave : public Behaviour {
public:
    float waveHeight = 0.5f;
    // Waves per second.
    float waveFrequency = 0.5f;
    // In squared distance; squared when the component wakes, so set in plain units before that.
    float waveLength = 0.75f;
    Vector3 waveOriginPosition;
    std::shared_ptr<Mesh> mesh;
    std::vector<Vector3> vertices;
    float pi2 = 6.2831855f;

    // The height of the wave at `vertex` at `time` seconds (waveLength already squared).
    float HeightAt(Vector3 vertex, float time) const;

    // Makes the unshared copy of the MeshFilter's mesh; logs an error and stays idle without one.
    void Awake() override;
    void Update() override;
};

} // namespace pelto
