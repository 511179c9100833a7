#include "Lib/Effects/PolyWave.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/MeshFilter.h"

#include <cmath>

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

float PolyWave::HeightAt(Vector3 vertex, float time) const {
    const float dx = vertex.x - waveOriginPosition.x;
    const float dy = waveOriginPosition.y;
    const float dz = vertex.z - waveOriginPosition.z;
    const float d = dx * dx + dy * dy + dz * dz;
    const float ring = waveLength > 0 ? std::fmod(d, waveLength) / waveLength : 0.0f;
    return waveHeight * std::sin(time * pi2 * waveFrequency + ring * pi2);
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
    waveLength *= waveLength;
}

void PolyWave::Update() {
    if (!mesh || vertices.empty()) {
        return;
    }
    const float t = Time::ScaledTime();
    for (Vector3& v : vertices) {
        v.y = HeightAt(v, t);
    }
    mesh->SetVertices(0, vertices);
    mesh->RecalculateNormals();
}

} // namespace pelto
