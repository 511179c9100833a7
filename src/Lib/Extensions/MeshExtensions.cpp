/*
 * Copies a mesh attribute by attribute into a newly made one. The overloads funnel into the first:
 * the pointer forms check for null and dereference, and the flag form adds an optional normals
 * pass.
 */
#include "Lib/Extensions/MeshExtensions.h"

#include <stdexcept>

namespace pelto {

std::shared_ptr<Mesh> MeshExtensions::Copy(const Mesh& originMesh) {
    auto mesh = std::make_shared<Mesh>();
    // Vertices before triangles: the triangles are checked against the vertex count.
    mesh->SetVertices(originMesh.vertices());
    mesh->SetTriangles(originMesh.triangles());
    mesh->SetUV(originMesh.uv());
    mesh->SetNormals(originMesh.normals());
    mesh->SetColors(originMesh.colors());
    mesh->SetTangents(originMesh.tangents());
    return mesh;
}

std::shared_ptr<Mesh> MeshExtensions::Copy(const Mesh& originMesh, bool recalculateNormals) {
    auto mesh = Copy(originMesh);
    if (recalculateNormals) {
        // Overwrites the normals copied above, so the source's own normals survive only when the
        // flag is false.
        mesh->RecalculateNormals();
    }
    return mesh;
}

std::shared_ptr<Mesh> MeshExtensions::Copy(const std::shared_ptr<const Mesh>& originMesh) {
    return Copy(originMesh, false);
}

std::shared_ptr<Mesh> MeshExtensions::Copy(const std::shared_ptr<const Mesh>& originMesh,
                                           bool recalculateNormals) {
    // Checked before the dereference below, which would be undefined behaviour for a null pointer.
    if (!originMesh) {
        throw std::invalid_argument("MeshExtensions::Copy: the source mesh is null");
    }
    return Copy(*originMesh, recalculateNormals);
}

} // namespace pelto
