#pragma once

#include "Engine/Render/Mesh.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace pelto {

// The GL buffers of each mesh drawn, uploaded again only when the mesh's version has moved. Entries
// hold the mesh weakly; Sweep frees the buffers of meshes that are gone.
class GlMeshCache {
public:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        size_t vboBytes = 0;
        size_t iboBytes = 0;
        uint64_t version = 0;
        bool uploaded = false;
        bool hasNormals = false;
        GLsizei indexCount = 0;
    };

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // The buffers for `mesh`, uploaded first if it changed since last time; `uploads` counts that.
    const Entry& Prepare(const std::shared_ptr<const Mesh>& mesh, int& uploads);
    void Sweep();
    size_t size() const { return entries_.size(); }

private:
    static void Upload(Entry& e, const Mesh& mesh);
    static void Free(Entry& e);

    std::unordered_map<const Mesh*, Entry> entries_;
};

} // namespace pelto
