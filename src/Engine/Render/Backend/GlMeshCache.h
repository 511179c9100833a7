#pragma once

#include "Engine/Math/Bounds.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Render/Mesh.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pelto {

// The GL buffers of each mesh drawn, uploaded again only when the mesh's version has moved: a mesh
// edited only in part (Mesh::ChangedSince) sends just those vertices and triangle indices. Entries hold the
// mesh weakly; Sweep frees the buffers of meshes that are gone.
//
// A large mesh that is not skinned is kept as runs of triangles, each with its own box, so that a
// camera draws only the runs it can see (a long field of snow mostly lies behind or beside it).
class GlMeshCache {
public:
    // Triangles per run of a large mesh; a mesh with fewer than two runs' worth is drawn whole.
    static constexpr int ChunkTriangles = 512;

    struct Chunk {
        GLsizei firstIndex = 0;
        GLsizei indexCount = 0;
        // The vertices the run's triangles use lie within [lowVertex, highVertex].
        int lowVertex = 0;
        int highVertex = 0;
        Bounds bounds;
    };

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
        // Where each vertex channel starts in vbo (bytes), and whether the mesh has it.
        size_t normalOffset = 0, uvOffset = 0, colorOffset = 0, boneOffset = 0;
        int vertexCount = 0;
        // Empty for a mesh drawn whole.
        std::vector<Chunk> chunks;
        // The frame it was last handed out for drawing.
        uint64_t frame = 0;
    };

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // A new frame: a mesh already drawn in this one is uploaded anew rather than overwritten in place,
    // so the driver need not wait for the draw that reads it.
    void BeginFrame() { ++frame_; }
    // The buffers for `mesh`, uploaded first if it changed since last time; `uploads` counts that.
    const Entry& Prepare(const std::shared_ptr<const Mesh>& mesh, int& uploads);
    // Draws the entry's triangles (its vertex array bound), leaving out the runs that the model placed
    // in the view and projection puts wholly out of view; returns the number of draw calls made.
    static int Draw(const Entry& e, const Matrix4x4& viewProjection, const Matrix4x4& model);
    void Sweep();
    size_t size() const { return entries_.size(); }
    // Bytes sent to the GL since the last call.
    size_t TakeUploadedBytes();

private:
    void Upload(Entry& e, const Mesh& mesh);
    void UploadPart(Entry& e, const Mesh& mesh, int first, int end);
    // The triangle indices [first, end), overwritten in part (Mesh::SetTriangles from an index).
    void UploadTriangles(Entry& e, const Mesh& mesh, int first, int end);
    static void MakeChunks(Entry& e, const Mesh& mesh);
    static void Free(Entry& e);

    std::unordered_map<const Mesh*, Entry> entries_;
    uint64_t frame_ = 1;
    size_t uploadedBytes_ = 0;
};

} // namespace pelto
