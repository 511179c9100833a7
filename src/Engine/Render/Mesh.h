#pragma once

#include "Engine/Math/Bounds.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Math/Vector4.h"
#include "Engine/Render/BoneWeight.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pelto {

// Geometry shared by renderers and colliders (hold it in a std::shared_ptr). The per-vertex channels
// (uv, normals, colors, tangents, bone weights) are either empty or exactly vertexCount long, and every
// triangle index points at a vertex, so a renderer can upload whatever it finds. `version` moves on every
// change; the renderer re-uploads only when it differs from what it last saw.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    std::string name;

    // A copy has the source's values as they read now, with no deferred update of its own.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    const std::vector<Vector3>& vertices() const {
        Settle();
        return vertices_;
    }
    const std::vector<int>& triangles() const {
        Settle();
        return triangles_;
    }
    const std::vector<Vector2>& uv() const {
        Settle();
        return uv_;
    }
    const std::vector<Vector3>& normals() const {
        Settle();
        if (normalsPending_) {
            SettleNormals();
        }
        return normals_;
    }
    const std::vector<Color>& colors() const {
        Settle();
        return colors_;
    }
    const std::vector<Vector4>& tangents() const {
        Settle();
        return tangents_;
    }
    const Bounds& bounds() const {
        Settle();
        if (boundsPending_) {
            SettleBounds();
        }
        return bounds_;
    }
    int vertexCount() const {
        Settle();
        return static_cast<int>(vertices_.size());
    }
    uint64_t version() const {
        Settle();
        return version_;
    }

    // A deformer that only needs its result when someone looks: `update(context, mesh)` runs once,
    // just before the next read of any channel, the bounds or the version, or the next change, so
    // frames in which nobody looks cost nothing. Asking again before then replaces the update (the
    // same owner's) or first runs the one waiting (another owner's). `context` names the owner.
    using DeferredUpdate = void (*)(void* context, Mesh& mesh);
    void DeferUpdate(void* context, DeferredUpdate update);
    // Runs the owner's waiting update now, if there is one; an owner going away calls this.
    void RunDeferredUpdate(const void* context);

    // Also recalculates the bounds. A different vertex count resizes the other per-vertex channels
    // (new entries are zero); throws std::invalid_argument if the triangles use a vertex that would
    // no longer exist (set the triangles first, or Clear()).
    void SetVertices(std::vector<Vector3> vertices);
    // Overwrites the vertices from `first` on, the count unchanged: a deforming mesh then sends only
    // what moved, and nothing is reallocated. The bounds come out exactly as RecalculateBounds would
    // make them; for part of the mesh they are widened in place and recalculated only when a vertex
    // that defined one moves inwards. Throws std::invalid_argument if the range does not lie within
    // the vertices.
    void SetVertices(int first, std::span<const Vector3> values);
    // Throws std::invalid_argument unless the count is a multiple of 3 and every index is in
    // [0, vertexCount).
    void SetTriangles(std::vector<int> triangles);
    // Overwrites the triangle indices from `first` on, the count unchanged: a mesh that hides or shows
    // some of its triangles sends only those again. Throws std::invalid_argument unless the range lies
    // within the indices and every new index is in [0, vertexCount).
    void SetTriangles(int first, std::span<const int> values);
    // Each throws std::invalid_argument unless the list is empty or vertexCount long.
    void SetUV(std::vector<Vector2> uv);
    void SetNormals(std::vector<Vector3> normals);
    void SetColors(std::vector<Color> colors);
    void SetTangents(std::vector<Vector4> tangents);
    // Overwrites the normals from `first` on; throws std::invalid_argument unless the mesh has
    // normals and the range lies within them.
    void SetNormals(int first, std::span<const Vector3> values);

    // Skinning: per vertex, the bones that move it (empty, or vertexCount long), and per bone the
    // matrix from the mesh's space into the bone's space at rest. Set the bind poses first: every
    // weighted slot must name one of them. Throws std::invalid_argument for a weight that is negative
    // or not finite, a vertex whose weights sum to 0, or a bone index outside the bind poses; the
    // weights are stored scaled to sum to 1, unused slots (weight 0) pointing at bone 0. A bind pose
    // must be finite, affine and invertible, and cutting the list may not orphan a weighted bone.
    // A different vertex count later gives new vertices wholly to bone 0.
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    void SetBindPoses(std::vector<Matrix4x4> bindposes);

    // Empties every channel (the name stays).
    void Clear();

    // The vertices [first, end) that the partial setters above changed since the mesh had `version`,
    // when nothing else changed since then: a renderer can then send only those again. Empty when
    // nothing changed; nullopt when something else did, or too many edits ago to tell.
    // Also nullopt when some of the triangles were overwritten since then (see ChangedSince).
    std::optional<std::pair<int, int>> ChangedVerticesSince(uint64_t version) const;
    // As ChangedVerticesSince, with the triangle indices [first, end) overwritten in part as well.
    struct Changes {
        std::pair<int, int> vertices;
        std::pair<int, int> triangles;
    };
    std::optional<Changes> ChangedSince(uint64_t version) const;

    // Per vertex: the sum of the normals of the triangles using it, each weighted by its area,
    // normalised. Front faces are wound clockwise as seen by the viewer (left-handed). The sums are
    // made when the normals are first read, from the vertices and triangles as they were here (a
    // deforming mesh no one draws never pays for them). The bounds likewise wait for bounds().
    void RecalculateNormals();
    void RecalculateBounds();

private:
    template <class T>
    void SetChannel(std::vector<T>& channel, std::vector<T>&& values, const char* what);
    void Touch() {
        ++version_;
        if (!partialEdit_) {
            editCount_ = 0;
        }
    }
    // Runs a partial edit of the vertices [first, end) or of the triangle indices [triangleFirst,
    // triangleEnd): its version steps are remembered with the ranges.
    template <class Edit>
    void EditPart(int first, int end, Edit&& edit, int triangleFirst = 0, int triangleEnd = 0);
    void CheckRange(int first, size_t count, size_t size, const char* what) const;
    // False when the change may move a bound the way only a full pass gets exactly right.
    bool WidenBounds(int first, std::span<const Vector3> values);
    void Settle() const {
        if (deferredUpdate_) {
            RunDeferred();
        }
    }
    void RunDeferred() const;
    void SettleNormals() const;
    void SettleBounds() const;
    // Before the vertices or triangles change under normals still to be made: keeps what they were
    // made from, or makes them now when that cannot be kept cheaply.
    void HoldForNormals(bool verticesChange, bool trianglesChange, size_t newVertexCount);

    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vector2> uv_;
    mutable std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector4> tangents_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    mutable Bounds bounds_;
    // The corners bounds_ was made from, kept so that a partial update can widen them exactly.
    mutable Vector3 boundsMin_;
    mutable Vector3 boundsMax_;
    uint64_t version_ = 0;

    // Work put off until it is read (see RecalculateNormals and DeferUpdate).
    mutable bool normalsPending_ = false;
    mutable bool boundsPending_ = false;
    // What pending normals are to be made from, when the vertices or triangles changed since.
    mutable bool normalsHoldVertices_ = false;
    mutable bool normalsHoldTriangles_ = false;
    mutable std::vector<Vector3> normalsVertices_;
    mutable std::vector<int> normalsTriangles_;
    mutable DeferredUpdate deferredUpdate_ = nullptr;
    mutable void* deferredContext_ = nullptr;

    // The latest partial edits, oldest first, each with the versions it went from and to.
    struct PartialEdit {
        uint64_t from = 0;
        uint64_t to = 0;
        int first = 0;
        int end = 0;
        int triangleFirst = 0;
        int triangleEnd = 0;
    };
    std::array<PartialEdit, 16> edits_{};
    size_t editCount_ = 0;
    bool partialEdit_ = false;
};

} // namespace pelto
