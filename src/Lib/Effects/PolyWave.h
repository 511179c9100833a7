#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Render/Mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pelto {

// Rolls its object's mesh as rings of waves around `waveOriginPosition`, each face lit flat. When
// woken it gives the object its own copy of the mesh with no vertex shared between triangles; every
// frame it lifts each vertex by the wave at its squared distance from the origin (in the mesh's own
// x/z plane), so the rings crowd together away from the origin. The mesh is moved only when someone
// reads it (the renderer drawing it, say), with that frame's wave: a lake no camera draws costs
// nothing.
class PolyWave : public Behaviour {
public:
    ~PolyWave() override;

    float waveHeight = 0.5f;
    // Waves per second.
    float waveFrequency = 0.5f;
    // In squared distance; squared when the component wakes, so set in plain units before that.
    float waveLength = 0.75f;
    Vector3 waveOriginPosition;
    std::shared_ptr<Mesh> mesh;
    // The mesh's vertices; their heights are this frame's once the mesh has been read.
    std::vector<Vector3> vertices;
    float pi2 = 6.2831855f;

    // The height of the wave at `vertex` at `time` seconds (waveLength already squared).
    float HeightAt(Vector3 vertex, float time) const;

    // Makes the unshared copy of the MeshFilter's mesh; logs an error and stays idle without one.
    void Awake() override;
    void Update() override;

private:
    // The wave as Update saw it, for the mesh to be moved by when read.
    struct Wave {
        float time, height, frequency, length;
        Vector3 origin;
        float pi2;
    };
    static float HeightOf(const Wave& w, Vector3 vertex);
    static void Move(void* self, Mesh& mesh);
    void Move(Mesh& mesh);

    Wave pending_{};
    // The mesh the pending wave waits on.
    std::weak_ptr<Mesh> waiting_;
    // Per vertex, the first vertex at the same x and z: unshared copies of one grid corner all rise
    // alike, so each corner's wave is worked out once.
    std::vector<uint32_t> firstAlike_;
};

} // namespace pelto
