/*
 * Keeps a copy of each drawn mesh in GL buffers and draws it, sending data again when the mesh's
 * version differs from the one last sent. Prepare finds the entry by the mesh's address and picks
 * between a full upload and overwriting the changed ranges; the entry it returns then goes to
 * Draw, with its vertex array bound by the caller. Large unskinned meshes also carry runs of
 * triangles with boxes, which the partial uploads must keep in step with the data and which Draw
 * tests against the view. The GL calls, those of the destructor included, need the context
 * current.
 */
#include "Engine/Render/Backend/GlMeshCache.h"

#include "Engine/Render/Backend/OutsideView.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace pelto {

namespace {

// Fresh storage on every upload (of the same size unless the mesh grew a lot or shrank a lot): the
// driver can hand over new memory at once instead of waiting for last frame's draw to finish reading.
void Store(GLenum target, GLuint buffer, size_t& capacity, size_t bytes) {
    glBindBuffer(target, buffer);
    // Capacity stays put for moderate changes: with 1000 bytes held, an upload of 250 keeps 1000,
    // while 249 or 1001 sets a new size.
    if (bytes > capacity || bytes < capacity / 4) {
        capacity = bytes;
    }
    // The null pointer leaves the new storage undefined, so the caller must fill every byte that a
    // draw will read.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
}

// GL takes a byte offset into the bound buffer through a pointer parameter, hence the cast.
const void* At(size_t offset) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

// The box of the vertices a run of triangles uses, NaN-skipping as the mesh's own bounds are.
Bounds RunBounds(const Mesh& mesh, size_t firstIndex, size_t indexCount) {
    const std::vector<Vector3>& v = mesh.vertices();
    const std::vector<int>& t = mesh.triangles();
    // A value unequal to itself is NaN, so a NaN held so far gives way to the next value, and a
    // NaN coming in fails the comparison and is passed over: lower(NaN, 3) and lower(3, NaN) are
    // both 3.
    auto lower = [](float a, float b) { return (b < a || a != a) ? b : a; };
    auto upper = [](float a, float b) { return (b > a || a != a) ? b : a; };
    // Reads the first index before the loop, so the run must hold at least one.
    Vector3 lo = v[static_cast<size_t>(t[firstIndex])];
    Vector3 hi = lo;
    for (size_t k = firstIndex; k < firstIndex + indexCount; ++k) {
        const Vector3& p = v[static_cast<size_t>(t[k])];
        lo = Vector3(lower(lo.x, p.x), lower(lo.y, p.y), lower(lo.z, p.z));
        hi = Vector3(upper(hi.x, p.x), upper(hi.y, p.y), upper(hi.z, p.z));
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

} // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [key, e] : entries_) {
        Free(e);
    }
}

const GlMeshCache::Entry& GlMeshCache::Prepare(const std::shared_ptr<const Mesh>& mesh, int& uploads) {
    Entry& e = entries_[mesh.get()];
    // Entries are keyed by raw address, which the allocator can hand to another mesh; the expired
    // weak pointer tells the two apart even when their versions happen to match.
    if (e.uploaded && e.mesh.expired()) {
        // A new mesh at the address of one that is gone.
        Free(e);
        e = Entry();
    }
    if (!e.uploaded || e.version != mesh->version()) {
        e.mesh = mesh;
        // Overwriting in place needs an entry not yet handed out this frame, and an unchanged
        // vertex count, because the channel offsets in the buffer follow from that count.
        // Otherwise, or when the mesh can't tell its changes, everything is sent.
        const auto changed = e.uploaded && e.frame != frame_ && e.vertexCount == mesh->vertexCount()
                                 ? mesh->ChangedSince(e.version)
                                 : std::nullopt;
        if (changed) {
            const auto [first, end] = changed->vertices;
            const auto [triangleFirst, triangleEnd] = changed->triangles;
            if (first < end) {
                UploadPart(e, *mesh, first, end);
            }
            if (triangleFirst < triangleEnd) {
                UploadTriangles(e, *mesh, triangleFirst, triangleEnd);
            }
            // A version that moved with both ranges empty sends nothing and isn't counted, but is
            // still recorded below.
            if (first < end || triangleFirst < triangleEnd) {
                ++uploads;
            }
        } else {
            Upload(e, *mesh);
            ++uploads;
        }
        e.version = mesh->version();
        e.uploaded = true;
    }
    // Marked even when nothing was sent, so that an edit later in the same frame takes the full
    // upload. The returned reference stays good while other meshes are added, until Sweep erases
    // the entry.
    e.frame = frame_;
    return e;
}

// Lays the channels end to end in one buffer and records the layout in the vertex array. With 100
// vertices that have normals and uv, positions start at byte 0, normals at 1200 and uv at 2400.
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
        const size_t at = offset;
        // An absent channel takes no room and its slot is switched off, since a slot left on from
        // an earlier upload would read another channel's bytes.
        if (bytes == 0) {
            glDisableVertexAttribArray(slot);
            return at;
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
        glEnableVertexAttribArray(slot);
        // The vertex array remembers the buffer bound to GL_ARRAY_BUFFER at this call, so Store
        // must have bound it already.
        glVertexAttribPointer(slot, components, GL_FLOAT, GL_FALSE, 0, At(offset));
        offset += bytes;
        return at;
    };
    channel(0, 3, mesh.vertices().data(), posBytes);
    e.normalOffset = channel(1, 3, mesh.normals().data(), normalBytes);
    e.uvOffset = channel(2, 2, mesh.uv().data(), uvBytes);
    e.colorOffset = channel(3, 4, mesh.colors().data(), colorBytes);
    e.boneOffset = offset;
    // Bone indices and weights, as the mesh keeps them (four ints, then four floats, per vertex).
    static_assert(sizeof(BoneWeight) == 32 && offsetof(BoneWeight, weight0) == 16);
    if (boneBytes == 0) {
        glDisableVertexAttribArray(4);
        glDisableVertexAttribArray(5);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(boneBytes),
                        mesh.boneWeights().data());
        glEnableVertexAttribArray(4);
        // The integer form hands the indices to the shader as ints; the plain call would convert
        // them to floats.
        glVertexAttribIPointer(4, 4, GL_INT, sizeof(BoneWeight), At(offset));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(BoneWeight), At(offset + 16));
        offset += boneBytes;
    }

    const size_t indexBytes = mesh.triangles().size() * sizeof(int);
    Store(GL_ELEMENT_ARRAY_BUFFER, e.ibo, e.iboBytes, indexBytes);
    if (indexBytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes),
                        mesh.triangles().data());
    }
    // Unbound so that a later element buffer binding doesn't replace the one this vertex array
    // holds.
    glBindVertexArray(0);
    uploadedBytes_ += total + indexBytes;
    e.indexCount = static_cast<GLsizei>(mesh.triangles().size());
    e.hasNormals = normalBytes > 0;
    e.vertexCount = mesh.vertexCount();
    MakeChunks(e, mesh);
}

// Overwrites vertices [first, end) in each channel present, at the offsets the last full upload
// left. For vertices 10 to 14, the normals' 60 bytes go in at normalOffset + 120.
void GlMeshCache::UploadPart(Entry& e, const Mesh& mesh, int first, int end) {
    const auto from = static_cast<size_t>(first);
    const auto count = static_cast<size_t>(end - first);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    auto channel = [&](size_t base, const auto& values) {
        using T = typename std::decay_t<decltype(values)>::value_type;
        if (values.empty()) {
            return;
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(base + from * sizeof(T)),
                        static_cast<GLsizeiptr>(count * sizeof(T)), values.data() + from);
        uploadedBytes_ += count * sizeof(T);
    };
    channel(0, mesh.vertices());
    channel(e.normalOffset, mesh.normals());
    channel(e.uvOffset, mesh.uv());
    channel(e.colorOffset, mesh.colors());
    channel(e.boneOffset, mesh.boneWeights());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Only the runs whose vertices moved need their boxes again.
    for (Chunk& c : e.chunks) {
        // The changed range leaves out its end while the run's range includes its last vertex: for
        // a change of [10, 20), a run ending at vertex 10 is redone and one starting at 20 is not.
        if (c.lowVertex < end && first <= c.highVertex) {
            c.bounds = RunBounds(mesh, static_cast<size_t>(c.firstIndex), static_cast<size_t>(c.indexCount));
        }
    }
}

void GlMeshCache::UploadTriangles(Entry& e, const Mesh& mesh, int first, int end) {
    const auto from = static_cast<size_t>(first);
    const auto count = static_cast<size_t>(end - first);
    // The element buffer belongs to the vertex array: bound through it, so no other array's changes.
    glBindVertexArray(e.vao);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(from * sizeof(int)),
                    static_cast<GLsizeiptr>(count * sizeof(int)), mesh.triangles().data() + from);
    glBindVertexArray(0);
    uploadedBytes_ += count * sizeof(int);
    // The runs holding changed triangles may use other vertices now.
    const std::vector<int>& t = mesh.triangles();
    for (Chunk& c : e.chunks) {
        const GLsizei cEnd = c.firstIndex + c.indexCount;
        // Both ranges leave out their ends here. A change of indices [1530, 1536) touches the
        // first run and not the second, which starts at 1536.
        if (c.firstIndex < end && first < cEnd) {
            const auto [lo, hi] = std::minmax_element(t.begin() + c.firstIndex, t.begin() + cEnd);
            // UploadPart picks the runs to redo by this vertex range, so it must follow the new
            // indices or later vertex edits would miss this run's box.
            c.lowVertex = *lo;
            c.highVertex = *hi;
            c.bounds = RunBounds(mesh, static_cast<size_t>(c.firstIndex), static_cast<size_t>(c.indexCount));
        }
    }
}

// Cuts the index list into runs of 1536 indices, the last one shorter: 4000 indices give runs of
// 1536, 1536 and 928. Below 3072 indices the list stays empty and Draw sends the mesh whole.
void GlMeshCache::MakeChunks(Entry& e, const Mesh& mesh) {
    e.chunks.clear();
    const std::vector<int>& t = mesh.triangles();
    constexpr size_t run = 3 * static_cast<size_t>(ChunkTriangles);
    // Skinned vertices move on the GPU, away from any box made here.
    if (!mesh.boneWeights().empty() || t.size() < 2 * run) {
        return;
    }
    for (size_t begin = 0; begin < t.size(); begin += run) {
        const size_t count = std::min(run, t.size() - begin);
        Chunk c;
        c.firstIndex = static_cast<GLsizei>(begin);
        c.indexCount = static_cast<GLsizei>(count);
        const auto [lo, hi] = std::minmax_element(t.begin() + static_cast<std::ptrdiff_t>(begin),
                                                  t.begin() + static_cast<std::ptrdiff_t>(begin + count));
        c.lowVertex = *lo;
        c.highVertex = *hi;
        c.bounds = RunBounds(mesh, begin, count);
        e.chunks.push_back(c);
    }
}

int GlMeshCache::Draw(const Entry& e, const Matrix4x4& viewProjection, const Matrix4x4& model) {
    if (e.chunks.empty()) {
        glDrawElements(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr);
        return 1;
    }
    // The boxes are in the mesh's own space, so they are tested with the model placement included.
    const Matrix4x4 clip = viewProjection * model;
    // Neighbouring runs in view go in one call.
    int calls = 0;
    size_t k = 0;
    while (k < e.chunks.size()) {
        if (OutsideView(clip, e.chunks[k].bounds)) {
            ++k;
            continue;
        }
        const GLsizei first = e.chunks[k].firstIndex;
        GLsizei count = 0;
        // Runs follow each other in the index buffer without gaps, so one start and a summed count
        // cover a stretch. With five full runs and the third out of view, the calls draw 3072
        // indices from byte 0 and 3072 from byte 18432.
        while (k < e.chunks.size() && !OutsideView(clip, e.chunks[k].bounds)) {
            count += e.chunks[k].indexCount;
            ++k;
        }
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, At(static_cast<size_t>(first) * sizeof(int)));
        ++calls;
    }
    return calls;
}

size_t GlMeshCache::TakeUploadedBytes() {
    const size_t bytes = uploadedBytes_;
    uploadedBytes_ = 0;
    return bytes;
}

void GlMeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired()) {
            // Entry doesn't delete its GL objects itself, so they must go before the erase.
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// Upload makes the three objects together, so the vertex array's name stands for all of them.
// Zeroing the names makes a second call harmless, and zero capacities make the next Store take its
// size afresh.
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
