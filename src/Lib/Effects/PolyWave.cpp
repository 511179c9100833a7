/*
 * Moves a mesh in rings of sine waves, putting the work off until the mesh is read. Awake swaps in
 * an unshared copy and squares waveLength, Update records the current wave in pending_ and
 * registers Move with the mesh, and Move works out the heights and normals. The mesh holding the
 * registration is remembered in waiting_, so a swap or the destructor can settle it first.
 */
#include "Lib/Effects/PolyWave.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/MeshFilter.h"

#include <bit>
#include <cmath>
#include <unordered_map>

namespace pelto {

namespace {

// Every triangle its own three vertices, the other channels carried along.
std::shared_ptr<Mesh> Unshared(const Mesh& source) {
    const std::vector<int>& triangles = source.triangles();
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    vertices.reserve(triangles.size());
    for (int index : triangles) {
        const auto i = static_cast<size_t>(index);
        vertices.push_back(source.vertices()[i]);
        if (!source.uv().empty()) {
            uv.push_back(source.uv()[i]);
        }
        if (!source.colors().empty()) {
            colors.push_back(source.colors()[i]);
        }
    }
    // Each index entry got its own vertex above, so the new triangle list just counts 0, 1, 2 and
    // on. Unshared corners let each face have its own flat normal.
    std::vector<int> order(triangles.size());
    for (size_t k = 0; k < order.size(); ++k) {
        order[k] = static_cast<int>(k);
    }
    auto mesh = std::make_shared<Mesh>(source.name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(order));
    mesh->SetUV(std::move(uv));
    mesh->SetColors(std::move(colors));
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    return mesh;
}

} // namespace

float PolyWave::HeightOf(const Wave& w, Vector3 vertex) {
    const float dx = vertex.x - w.origin.x;
    // The vertex's own y is left out: Move overwrites it, and feeding it back would make each
    // height depend on the last.
    const float dy = w.origin.y;
    const float dz = vertex.z - w.origin.z;
    const float d = dx * dx + dy * dy + dz * dz;
    // With length 4 and squared distance 9 the remainder is 1 and the ring 0.25, a quarter turn of
    // phase. A length of zero or less skips the division, and all vertices rise together.
    const float ring = w.length > 0 ? std::fmod(d, w.length) / w.length : 0.0f;
    return w.height * std::sin(w.time * w.pi2 * w.frequency + ring * w.pi2);
}

float PolyWave::HeightAt(Vector3 vertex, float time) const {
    return HeightOf(Wave{time, waveHeight, waveFrequency, waveLength, waveOriginPosition, pi2}, vertex);
}

PolyWave::~PolyWave() {
    // The mesh may outlive this: it gets the last wave asked for, and no call back here.
    if (std::shared_ptr<Mesh> m = waiting_.lock()) {
        m->RunDeferredUpdate(this);
    }
}

void PolyWave::Awake() {
    auto* filter = gameObject().GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) {
        Log::Errorf("PolyWave on '{}' has no mesh to move", gameObject().name);
        return;
    }
    mesh = Unshared(*filter->sharedMesh);
    filter->sharedMesh = mesh;
    vertices = mesh->vertices();
    // Squared once here so that HeightOf can work with squared distances and needs no root; 0.75
    // becomes 0.5625.
    waveLength *= waveLength;
}

void PolyWave::Update() {
    if (!mesh || vertices.empty()) {
        return;
    }
    pending_ = Wave{Time::ScaledTime(), waveHeight, waveFrequency, waveLength, waveOriginPosition, pi2};
    if (std::shared_ptr<Mesh> before = waiting_.lock(); before && before != mesh) {
        before->RunDeferredUpdate(this); // the mesh was swapped: the old one keeps its last wave
    }
    waiting_ = mesh;
    // The mesh is handed a raw pointer to this component, which is why the destructor must run a
    // waiting update.
    mesh->DeferUpdate(this, &PolyWave::Move);
}

void PolyWave::Move(void* self, Mesh& mesh) {
    static_cast<PolyWave*>(self)->Move(mesh);
}

void PolyWave::Move(Mesh& target) {
    // Cleared before the size check, so the early return also marks the update as spent.
    waiting_.reset();
    if (target.vertexCount() != static_cast<int>(vertices.size())) {
        // Reached from whoever reads the mesh, maybe long after this frame's Update: no throwing.
        Log::Errorf("PolyWave: mesh '{}' has {} vertices, its wave {}", target.name, target.vertexCount(),
                    vertices.size());
        return;
    }
    // Compares bits, not values, to agree with the key built below: 0 and -0 are different spots,
    // and a NaN matches its own bit pattern.
    auto sameSpot = [](Vector3 a, Vector3 b) {
        return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
               std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
    };
    // The table is checked again on each move because vertices is public and its x or z may have
    // been edited; it is rebuilt only on a mismatch.
    bool fits = firstAlike_.size() == vertices.size();
    for (size_t i = 0; fits && i < vertices.size(); ++i) {
        fits = firstAlike_[i] <= i && sameSpot(vertices[firstAlike_[i]], vertices[i]);
    }
    if (!fits) {
        std::unordered_map<uint64_t, uint32_t> seen;
        firstAlike_.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            const uint64_t key = (static_cast<uint64_t>(std::bit_cast<uint32_t>(vertices[i].x)) << 32) |
                                 std::bit_cast<uint32_t>(vertices[i].z);
            // An existing entry is left alone, so corners 0, 3 and 5 with equal x and z all get 0.
            firstAlike_[i] = seen.try_emplace(key, static_cast<uint32_t>(i)).first->second;
        }
    }
    // The height depends on x and z alone, so a copy of a corner takes the first one's.
    for (size_t i = 0; i < vertices.size(); ++i) {
        // This index is never above i, so the height a copy reads has already been written in this
        // pass.
        const uint32_t first = firstAlike_[i];
        vertices[i].y = first == i ? HeightOf(pending_, vertices[i]) : vertices[first].y;
    }
    target.SetVertices(0, vertices);
    target.RecalculateNormals();
}

} // namespace pelto
