/*
 * Gathers vertices and index triples, turns triangles to face away from a given point, and moves
 * the result into a mesh.
 */
#include "App/Scenes/MeshBuilder.h"

#include "Engine/Render/Mesh.h"

#include <utility>

namespace pelto {

int MeshBuilder::Add(Vector3 v) {
    vertices.push_back(v);
    return static_cast<int>(vertices.size()) - 1;
}

void MeshBuilder::Triangle(int a, int b, int c) {
    triangles.insert(triangles.end(), {a, b, c});
}

// Only the sign counts, so the normal stays unnormalised. For (0,0,0), (1,0,0), (0,1,0) it is
// (0,0,1); with inside at (0,0,-1) the dot product is 1, so the order stands. A flat triangle
// gives 0 and is also kept.
bool MeshBuilder::LooksAway(int a, int b, int c, Vector3 inside) const {
    const Vector3 pa = vertices[static_cast<size_t>(a)];
    const Vector3 pb = vertices[static_cast<size_t>(b)];
    const Vector3 pc = vertices[static_cast<size_t>(c)];
    const Vector3 normal = Vector3::Cross(pb - pa, pc - pa);
    const Vector3 centre = (pa + pb + pc) / 3;
    return Vector3::Dot(normal, centre - inside) >= 0;
}

void MeshBuilder::TriangleOutward(int a, int b, int c, Vector3 inside) {
    if (LooksAway(a, b, c, inside)) {
        Triangle(a, b, c);
    } else {
        Triangle(a, c, b);
    }
}

void MeshBuilder::FaceOutward(Vector3 inside) {
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (!LooksAway(triangles[i], triangles[i + 1], triangles[i + 2], inside)) {
            std::swap(triangles[i + 1], triangles[i + 2]);
        }
    }
}

std::shared_ptr<Mesh> MeshBuilder::Build(const std::string& name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    // A moved-from vector has unspecified contents, so clearing is what makes the builder start
    // again from index 0.
    vertices.clear();
    triangles.clear();
    return mesh;
}

} // namespace pelto
