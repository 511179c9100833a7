#pragma once

#include "Engine/Math/Vector3.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {

class Mesh;

// Collects the vertices and triangles of a procedural mesh, then hands them to a Mesh with its
// normals recalculated. Front faces are those seen with a, b, c clockwise: the face normal is
// Cross(b - a, c - a).
class MeshBuilder {
public:
    // Adds a vertex; returns its index.
    int Add(Vector3 v);
    void Triangle(int a, int b, int c);
    // Winds a, b, c so that its face looks away from `inside`.
    void TriangleOutward(int a, int b, int c, Vector3 inside);
    // Winds every triangle added so far to look away from `inside` (for convex shapes).
    void FaceOutward(Vector3 inside);
    // Makes the mesh; the builder is left empty.
    std::shared_ptr<Mesh> Build(const std::string& name);

    std::vector<Vector3> vertices;
    std::vector<int> triangles;

private:
    bool LooksAway(int a, int b, int c, Vector3 inside) const;
};

} // namespace pelto
