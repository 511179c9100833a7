#include "Engine/Render/Backend/GlMeshCache.h"

#include <cstddef>
#include <cstdint>

namespace pelto {

namespace {

// Fresh storage on every upload (of the same size unless the mesh grew a lot or shrank a lot): the
// driver can hand over new memory at once instead of waiting for last frame's draw to finish reading.
void Store(GLenum target, GLuint buffer, size_t& capacity, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity || bytes < capacity / 4) {
        capacity = bytes;
    }
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
}

} // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [key, e] : entries_) {
        Free(e);
    }
}

const GlMeshCache::Entry& GlMeshCache::Prepare(const std::shared_ptr<const Mesh>& mesh, int& uploads) {
    Entry& e = entries_[mesh.get()];
    if (e.uploaded && e.mesh.expired()) {
        // A new mesh at the address of one that is gone.
        Free(e);
        e = Entry();
    }
    if (!e.uploaded || e.version != mesh->version()) {
        e.mesh = mesh;
        Upload(e, *mesh);
        e.version = mesh->version();
        e.uploaded = true;
        ++uploads;
    }
    return e;
}

void GlMeshCache::Upload(Entry& e, const Mesh& mesh) {
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
    }
    const size_t n = static_cast<size_t>(mesh.vertexCount());
    // One buffer, one block per channel: positions, normals, uv, colours.
    const size_t posBytes = n * sizeof(Vector3);
    const size_t normalBytes = mesh.normals().size() * sizeof(Vector3);
    const size_t uvBytes = mesh.uv().size() * sizeof(Vector2);
    const size_t colorBytes = mesh.colors().size() * sizeof(Color);
    const size_t boneBytes = mesh.boneWeights().size() * sizeof(BoneWeight);
    const size_t total = posBytes + normalBytes + uvBytes + colorBytes + boneBytes;

    glBindVertexArray(e.vao);
    Store(GL_ARRAY_BUFFER, e.vbo, e.vboBytes, total);
    size_t offset = 0;
    auto channel = [&](GLuint slot, GLint components, const void* data, size_t bytes) {
        if (bytes == 0) {
            glDisableVertexAttribArray(slot);
            return;
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, components, GL_FLOAT, GL_FALSE, 0,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
        offset += bytes;
    };
    channel(0, 3, mesh.vertices().data(), posBytes);
    channel(1, 3, mesh.normals().data(), normalBytes);
    channel(2, 2, mesh.uv().data(), uvBytes);
    channel(3, 4, mesh.colors().data(), colorBytes);
    // Bone indices and weights, as the mesh keeps them (four ints, then four floats, per vertex).
    static_assert(sizeof(BoneWeight) == 32 && offsetof(BoneWeight, weight0) == 16);
    if (boneBytes == 0) {
        glDisableVertexAttribArray(4);
        glDisableVertexAttribArray(5);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(boneBytes),
                        mesh.boneWeights().data());
        glEnableVertexAttribArray(4);
        glVertexAttribIPointer(4, 4, GL_INT, sizeof(BoneWeight),
                               reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(BoneWeight),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset + 16)));
        offset += boneBytes;
    }

    const size_t indexBytes = mesh.triangles().size() * sizeof(int);
    Store(GL_ELEMENT_ARRAY_BUFFER, e.ibo, e.iboBytes, indexBytes);
    if (indexBytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes),
                        mesh.triangles().data());
    }
    glBindVertexArray(0);
    e.indexCount = static_cast<GLsizei>(mesh.triangles().size());
    e.hasNormals = normalBytes > 0;
}

void GlMeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired()) {
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlMeshCache::Free(Entry& e) {
    if (e.vao) {
        glDeleteVertexArrays(1, &e.vao);
        glDeleteBuffers(1, &e.vbo);
        glDeleteBuffers(1, &e.ibo);
    }
    e.vao = e.vbo = e.ibo = 0;
    e.vboBytes = e.iboBytes = 0;
}

} // namespace pelto
