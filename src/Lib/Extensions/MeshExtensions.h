#pragma once

#include "Engine/Render/Mesh.h"

#include <memory>

namespace pelto {

struct MeshExtensions {
    // A new mesh holding copies of the source's vertices, triangles, uv, normals, colours and
    // tangents; nothing is shared with the source, so it can be deformed on its own.
    static std::shared_ptr<Mesh> Copy(const Mesh& originMesh);
    // The same, then normals recalculated from the copied geometry when asked.
    static std::shared_ptr<Mesh> Copy(const Mesh& originMesh, bool recalculateNormals);
    // Throw std::invalid_argument for a null source.
    static std::shared_ptr<Mesh> Copy(const std::shared_ptr<const Mesh>& originMesh);
    static std::shared_ptr<Mesh> Copy(const std::shared_ptr<const Mesh>& originMesh, bool recalculateNormals);
};

} // namespace pelto
