/*
 * Stores a mesh's channels, checks each new list before it replaces the old one, and puts off
 * costly work until someone reads the result. Three things can be waiting: an owner's deferred
 * update, the normals and the bounds. Settle() runs the first at the start of the getters and
 * setters that depend on it; normals() and bounds() make the other two. Normals still to be made
 * belong to an earlier state, so vertices or triangles that change meanwhile are held aside for
 * them. Partial edits also leave a short record of version steps and ranges, from which
 * ChangedSince tells a renderer what to send again.
 */
#include "Engine/Render/Mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

std::string Describe(const std::string& name) {
    return name.empty() ? "Mesh" : "Mesh '" + name + "'";
}

} // namespace

Mesh::Mesh(const Mesh& other) {
    *this = other;
}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) {
        return *this;
    }
    // This mesh's own waiting update runs now; left waiting, it would run later on top of the
    // copied values.
    Settle();
    // The copy is made of the values as they read, so nothing pending travels with it.
    const std::vector<Vector3>& normals = other.normals();
    // Reading the source's normals and bounds first runs its waiting update and makes whatever is
    // pending, so the fields copied below are already final.
    const Bounds& bounds = other.bounds();
    name = other.name;
    vertices_ = other.vertices_;
    triangles_ = other.triangles_;
    uv_ = other.uv_;
    normals_ = normals;
    colors_ = other.colors_;
    tangents_ = other.tangents_;
    boneWeights_ = other.boneWeights_;
    bindposes_ = other.bindposes_;
    bounds_ = bounds;
    boundsMin_ = other.boundsMin_;
    boundsMax_ = other.boundsMax_;
    version_ = other.version_;
    normalsPending_ = boundsPending_ = false;
    normalsHoldVertices_ = normalsHoldTriangles_ = false;
    return *this;
}

Mesh::~Mesh() = default;

void Mesh::DeferUpdate(void* context, DeferredUpdate update) {
    // Another owner's update must not be lost, so it runs before its slot is taken. The same
    // owner's is simply replaced, and a null update from that owner cancels it.
    if (deferredUpdate_ && deferredContext_ != context) {
        RunDeferred();
    }
    deferredUpdate_ = update;
    deferredContext_ = update ? context : nullptr;
}

void Mesh::RunDeferredUpdate(const void* context) {
    // An update left by a different owner stays waiting, so one deformer going away does not
    // trigger another's work.
    if (deferredUpdate_ && deferredContext_ == context) {
        RunDeferred();
    }
}

void Mesh::RunDeferred() const {
    // Cleared first: the update changes the mesh through the ordinary setters, which settle too.
    const DeferredUpdate update = deferredUpdate_;
    void* context = deferredContext_;
    deferredUpdate_ = nullptr;
    deferredContext_ = nullptr;
    // Only ever set through a non-const mesh.
    update(context, const_cast<Mesh&>(*this));
}

// Called before vertices_ or triangles_ is overwritten. Pending normals describe the mesh as it
// was at RecalculateNormals, so the list about to change is copied aside, unless an earlier change
// already did so.
void Mesh::HoldForNormals(bool verticesChange, bool trianglesChange, size_t newVertexCount) {
    if (!normalsPending_) {
        return;
    }
    if (newVertexCount != vertices_.size()) {
        SettleNormals(); // the channel is about to be resized around them
        return;
    }
    // Once held, the list must not be replaced by a later one: after two changes in a row, the
    // normals still come from the vertices before the first.
    if (verticesChange && !normalsHoldVertices_) {
        normalsVertices_.assign(vertices_.begin(), vertices_.end());
        normalsHoldVertices_ = true;
    }
    if (trianglesChange && !normalsHoldTriangles_) {
        normalsTriangles_.assign(triangles_.begin(), triangles_.end());
        normalsHoldTriangles_ = true;
    }
}

template <class T>
void Mesh::SetChannel(std::vector<T>& channel, std::vector<T>&& values, const char* what) {
    // Settled before the size check, because the waiting update may change the number of vertices.
    Settle();
    if (!values.empty() && values.size() != vertices_.size()) {
        throw std::invalid_argument(Describe(name) + ": " + what + " has " + std::to_string(values.size()) +
                                    " entries but the mesh has " + std::to_string(vertices_.size()) +
                                    " vertices (give one per vertex, or none)");
    }
    channel = std::move(values);
    Touch();
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    // Runs first because the waiting update may itself replace the vertices or triangles that the
    // check below compares against.
    Settle();
    // The triangles already fit the current vertices, so only fewer vertices need the scan (which
    // would otherwise cost a deforming mesh a pass over every index each frame).
    if (!triangles_.empty() && vertices.size() < vertices_.size()) {
        // The highest index decides: triangles that use vertex 9 need at least 10 vertices, so a
        // list of 9 is refused before anything has changed.
        const int highest = *std::max_element(triangles_.begin(), triangles_.end());
        if (static_cast<size_t>(highest) >= vertices.size()) {
            throw std::invalid_argument(Describe(name) + ": " + std::to_string(vertices.size()) +
                                        " vertices are too few for the triangles, which use vertex " +
                                        std::to_string(highest) + " (set the triangles first, or Clear())");
        }
    }
    const size_t count = vertices.size();
    // The count must match: with a different one, HoldForNormals makes the normals at once from
    // the old vertices, and the resize below then cuts or extends finished values.
    if (normalsPending_ && count == vertices_.size() && !normalsHoldVertices_) {
        // The old list is what the pending normals are made from: keep it rather than copy it.
        normalsVertices_.swap(vertices_);
        normalsHoldVertices_ = true;
    } else {
        HoldForNormals(true, false, count);
    }
    vertices_ = std::move(vertices);
    if (!uv_.empty()) {
        uv_.resize(count);
    }
    if (!normals_.empty()) {
        normals_.resize(count);
    }
    if (!colors_.empty()) {
        colors_.resize(count);
    }
    if (!tangents_.empty()) {
        tangents_.resize(count);
    }
    if (!boneWeights_.empty()) {
        // A zero weight would be refused; a new vertex follows the first bone instead.
        BoneWeight first;
        first.weight0 = 1;
        boneWeights_.resize(count, first);
    }
    // Only marks the bounds as pending; the pass over the new vertices waits for bounds().
    RecalculateBounds();
    Touch();
}

void Mesh::CheckRange(int first, size_t count, size_t size, const char* what) const {
    // Compares the count with the room left rather than adding it to first, so a huge count cannot
    // wrap around. With 10 entries and first 8, a count of 2 fits and 3 does not; first 10 with a
    // count of 0 is allowed.
    if (first < 0 || static_cast<size_t>(first) > size || count > size - static_cast<size_t>(first)) {
        throw std::invalid_argument(Describe(name) + ": " + std::to_string(count) + " " + what + " from " +
                                    std::to_string(first) + " do not fit the " + std::to_string(size) +
                                    " there are");
    }
}

template <class Edit>
void Mesh::EditPart(int first, int end, Edit&& edit, int triangleFirst, int triangleEnd) {
    // The version is read before and after the edit, so one record spans however many times the
    // edit calls Touch(). An edit that takes the version from 5 to 7 is stored as 5 to 7.
    const uint64_t from = version_;
    // While this is set, Touch() keeps the earlier records; outside a partial edit it drops them
    // all, since a whole change cannot be described by ranges.
    partialEdit_ = true;
    edit();
    partialEdit_ = false;
    // When the array is full the oldest record is dropped and the rest move down, keeping them in
    // order. A renderer whose version lies before the oldest one left gets nullopt and must send
    // everything.
    if (editCount_ == edits_.size()) {
        std::move(edits_.begin() + 1, edits_.end(), edits_.begin());
        --editCount_;
    }
    edits_[editCount_++] = PartialEdit{from, version_, first, end, triangleFirst, triangleEnd};
}

void Mesh::SetVertices(int first, std::span<const Vector3> values) {
    Settle(); // before the edit, so that a deferred whole update is not taken for part of it
    CheckRange(first, values.size(), vertices_.size(), "vertices");
    EditPart(first, first + static_cast<int>(values.size()), [&] {
        // An empty range still moves the version, but its record joins no vertices into the answer
        // of ChangedSince.
        if (values.empty()) {
            Touch();
        } else if (normalsPending_ && !normalsHoldVertices_ && values.size() == vertices_.size()) {
            // All of them: the old list goes to the pending normals and the new one takes its storage.
            normalsVertices_.swap(vertices_);
            normalsHoldVertices_ = true;
            vertices_.assign(values.begin(), values.end());
            boundsPending_ = true;
            Touch();
        } else {
            HoldForNormals(true, false, vertices_.size());
            // WidenBounds compares the old vertices with the new ones, so it has to run before the
            // copy. It is skipped when the bounds are pending, as the stored corners are then out
            // of date, and when every vertex is replaced, as a full pass costs about the same.
            if (!boundsPending_ && values.size() < vertices_.size() && WidenBounds(first, values)) {
                std::copy(values.begin(), values.end(), vertices_.begin() + first);
                Bounds b;
                b.SetMinMax(boundsMin_, boundsMax_);
                bounds_ = b;
            } else {
                std::copy(values.begin(), values.end(), vertices_.begin() + first);
                boundsPending_ = true;
            }
            Touch();
        }
        Touch();
    });
}

std::optional<std::pair<int, int>> Mesh::ChangedVerticesSince(uint64_t version) const {
    const std::optional<Changes> changes = ChangedSince(version);
    // Vertex ranges alone would hide the triangle change from the caller, so it is told to send
    // everything.
    if (!changes || changes->triangles.first < changes->triangles.second) {
        return std::nullopt;
    }
    return changes->vertices;
}

std::optional<Mesh::Changes> Mesh::ChangedSince(uint64_t version) const {
    // Grows a range to cover another: [2, 5) and [8, 10) give [2, 10), including untouched entries
    // between them. Empty ranges are ignored, so the starting {0, 0} does not pull the result down
    // to 0.
    auto join = [](std::pair<int, int>& into, int first, int end) {
        if (first < end) {
            into.first = into.second > into.first ? std::min(into.first, first) : first;
            into.second = std::max(into.second, end);
        }
    };
    Changes changes{{0, 0}, {0, 0}};
    uint64_t reached = version_;
    // Back from the newest edit until the asked-for version is reached, the ranges joined.
    for (size_t k = editCount_; k > 0 && reached != version; --k) {
        const PartialEdit& e = edits_[k - 1];
        // The records must chain without a gap. With edits 4 to 6 and 6 to 8, asking since 4 joins
        // both; asking since 5 lands inside the first edit, and its range cannot be split, so the
        // answer is nullopt.
        if (e.to != reached || e.from < version) {
            return std::nullopt;
        }
        join(changes.vertices, e.first, e.end);
        join(changes.triangles, e.triangleFirst, e.triangleEnd);
        reached = e.from;
    }
    // The records ran out before the asked-for version, because they were dropped or a whole
    // change cleared them.
    if (reached != version) {
        return std::nullopt;
    }
    return changes;
}

// Works out the new corners from the changed vertices alone, and must give bit for bit what
// SettleBounds would. On any doubt it returns false and the caller marks the bounds as pending.
bool Mesh::WidenBounds(int first, std::span<const Vector3> values) {
    // Works on copies, so giving up halfway leaves the stored corners as they were.
    float lo[3] = {boundsMin_.x, boundsMin_.y, boundsMin_.z};
    float hi[3] = {boundsMax_.x, boundsMax_.y, boundsMax_.z};
    for (int a = 0; a < 3; ++a) {
        // A NaN corner means an axis with no number on it yet.
        if (!(lo[a] <= hi[a])) {
            return false;
        }
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const Vector3& before = vertices_[static_cast<size_t>(first) + i];
        const Vector3& after = values[i];
        for (int a = 0; a < 3; ++a) {
            const float o = a == 0 ? before.x : a == 1 ? before.y : before.z;
            const float n = a == 0 ? after.x : a == 1 ? after.y : after.z;
            // Comparing bits rather than values lets an unchanged NaN through, and still notices a
            // change from +0 to -0.
            if (std::bit_cast<uint32_t>(o) == std::bit_cast<uint32_t>(n)) {
                continue;
            }
            // A vertex on a bound that moves further out still defines it, alone; one moving in may
            // leave the bound to a value only a full pass finds.
            if (o == lo[a]) {
                // With a lower bound of -2, a vertex going from -2 to -3 moves the bound to -3,
                // but going to -1 may leave another vertex as the lowest. When the vertex is also
                // on the upper bound, moving it down may leave that one undefined. A NaN fails the
                // comparison and also needs the full pass.
                if (!(n < lo[a]) || o == hi[a] || n == 0.0f) {
                    return false;
                }
                lo[a] = n;
                continue;
            }
            // The mirror case for the upper bound; the vertex is already known not to sit on the
            // lower one.
            if (o == hi[a]) {
                if (!(n > hi[a]) || n == 0.0f) {
                    return false;
                }
                hi[a] = n;
                continue;
            }
            // A full pass skips NaNs.
            if (n != n) {
                continue;
            }
            // Equal values differ in bits only for +0 and -0, where the full pass keeps whichever
            // comes first.
            if (n == lo[a] || n == hi[a]) {
                if (n == 0.0f) {
                    return false;
                }
                continue;
            }
            // A vertex from inside the box can push a bound outwards with no full pass, since
            // whatever defined the old bound is now simply inside.
            if (n < lo[a]) {
                if (n == 0.0f) {
                    return false;
                }
                lo[a] = n;
            } else if (n > hi[a]) {
                if (n == 0.0f) {
                    return false;
                }
                hi[a] = n;
            }
        }
    }
    boundsMin_ = Vector3(lo[0], lo[1], lo[2]);
    boundsMax_ = Vector3(hi[0], hi[1], hi[2]);
    return true;
}

void Mesh::SetNormals(int first, std::span<const Vector3> values) {
    Settle();
    // Pending normals are made first; otherwise the next read would compute them all and wipe out
    // the values written here.
    if (normalsPending_) {
        SettleNormals();
    }
    if (normals_.empty()) {
        throw std::invalid_argument(Describe(name) + ": has no normals to overwrite in part");
    }
    CheckRange(first, values.size(), normals_.size(), "normals");
    // Recorded as a vertex range, so ChangedVerticesSince reports these vertices even though their
    // positions are the same.
    EditPart(first, first + static_cast<int>(values.size()), [&] {
        std::copy(values.begin(), values.end(), normals_.begin() + first);
        Touch();
    });
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    Settle();
    if (triangles.size() % 3 != 0) {
        throw std::invalid_argument(Describe(name) + ": " + std::to_string(triangles.size()) +
                                    " triangle indices is not a multiple of 3");
    }
    // Every index is checked before the list is stored, so a refused list leaves the mesh as it
    // was.
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices_.size()) {
            throw std::invalid_argument(Describe(name) + ": triangle index " + std::to_string(i) + " is " +
                                        std::to_string(triangles[i]) + ", outside the " +
                                        std::to_string(vertices_.size()) + " vertices");
        }
    }
    // The old list is about to be replaced, so it is swapped to the pending normals without a
    // copy.
    if (normalsPending_ && !normalsHoldTriangles_) {
        normalsTriangles_.swap(triangles_);
        normalsHoldTriangles_ = true;
    }
    triangles_ = std::move(triangles);
    Touch();
}

void Mesh::SetTriangles(int first, std::span<const int> values) {
    Settle();
    CheckRange(first, values.size(), triangles_.size(), "triangle indices");
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] < 0 || static_cast<size_t>(values[i]) >= vertices_.size()) {
            throw std::invalid_argument(Describe(name) + ": triangle index " +
                                        std::to_string(static_cast<size_t>(first) + i) + " would be " +
                                        std::to_string(values[i]) + ", outside the " +
                                        std::to_string(vertices_.size()) + " vertices");
        }
    }
    const int end = first + static_cast<int>(values.size());
    // The vertex range is empty and the edited indices go in the triangle range. They count single
    // indices, not triangles: overwriting the second triangle is [3, 6).
    EditPart(
        0, 0,
        [&] {
            if (!values.empty()) {
                HoldForNormals(false, true, vertices_.size());
                std::copy(values.begin(), values.end(), triangles_.begin() + first);
            }
            Touch();
        },
        first, end);
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    SetChannel(uv_, std::move(uv), "uv");
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    SetChannel(normals_, std::move(normals), "normals");
    // Cleared only after SetChannel has accepted the list: the given normals replace the pending
    // ones, while a refused list leaves those still to be made.
    normalsPending_ = false;
    normalsHoldVertices_ = normalsHoldTriangles_ = false;
}

void Mesh::SetColors(std::vector<Color> colors) {
    SetChannel(colors_, std::move(colors), "colors");
}

void Mesh::SetTangents(std::vector<Vector4> tangents) {
    SetChannel(tangents_, std::move(tangents), "tangents");
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    Settle();
    if (!weights.empty() && weights.size() != vertices_.size()) {
        throw std::invalid_argument(Describe(name) + ": bone weights has " + std::to_string(weights.size()) +
                                    " entries but the mesh has " + std::to_string(vertices_.size()) +
                                    " vertices (give one per vertex, or none)");
    }
    const int bones = static_cast<int>(bindposes_.size());
    for (size_t v = 0; v < weights.size(); ++v) {
        // Scaled in place in the caller's list, which this method owns by value; the mesh's own
        // weights stay untouched if a later vertex is refused.
        BoneWeight& b = weights[v];
        int* index[4] = {&b.boneIndex0, &b.boneIndex1, &b.boneIndex2, &b.boneIndex3};
        float* weight[4] = {&b.weight0, &b.weight1, &b.weight2, &b.weight3};
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
            const float w = *weight[k];
            if (!std::isfinite(w) || w < 0) {
                throw std::invalid_argument(Describe(name) + ": vertex " + std::to_string(v) +
                                            " has weight " + std::to_string(w) + " in slot " +
                                            std::to_string(k) + " (weights must be finite and at least 0)");
            }
            // The bone index of a slot with no weight is not checked, because it is set to 0
            // further down.
            if (w > 0 && (*index[k] < 0 || *index[k] >= bones)) {
                throw std::invalid_argument(Describe(name) + ": vertex " + std::to_string(v) +
                                            " is weighted to bone " + std::to_string(*index[k]) +
                                            " but there are " + std::to_string(bones) +
                                            " bind poses (set the bind poses first)");
            }
            sum += w;
        }
        // Finite weights can still add up to infinity, and dividing by that would turn them all
        // into 0.
        if (!(sum > 0) || !std::isfinite(sum)) {
            throw std::invalid_argument(Describe(name) + ": vertex " + std::to_string(v) +
                                        "'s weights sum to " + std::to_string(sum) +
                                        " (each vertex needs some weight on a bone)");
        }
        // Weights 2, 1, 1, 0 sum to 4 and become 0.5, 0.25, 0.25, 0. The zero test follows the
        // division, so a tiny weight that rounds to 0 also gets bone 0.
        for (int k = 0; k < 4; ++k) {
            *weight[k] /= sum;
            if (*weight[k] == 0) {
                // The GPU reads the matrix of every slot, weighted or not: keep it a real one.
                *index[k] = 0;
            }
        }
    }
    boneWeights_ = std::move(weights);
    Touch();
}

void Mesh::SetBindPoses(std::vector<Matrix4x4> bindposes) {
    Settle();
    for (size_t i = 0; i < bindposes.size(); ++i) {
        const Matrix4x4& m = bindposes[i];
        bool finite = true;
        for (float f : m.m) {
            finite = finite && std::isfinite(f);
        }
        const std::string which = Describe(name) + ": bind pose " + std::to_string(i);
        if (!finite) {
            throw std::invalid_argument(which + " is not finite");
        }
        if (m(3, 0) != 0 || m(3, 1) != 0 || m(3, 2) != 0 || m(3, 3) != 1) {
            throw std::invalid_argument(which + " is not affine (its bottom row must be 0 0 0 1)");
        }
        const float det = m.Determinant();
        // Written as a negated comparison so that a NaN is refused too. A uniform scale of 0.001
        // has determinant 1e-9 and passes; 0.00001 gives 1e-15 and does not.
        if (!(std::abs(det) > 1e-12f) || !std::isfinite(det)) {
            throw std::invalid_argument(which + " cannot be inverted (determinant " + std::to_string(det) +
                                        ")");
        }
    }
    const int bones = static_cast<int>(bindposes.size());
    for (size_t v = 0; v < boneWeights_.size(); ++v) {
        const BoneWeight& b = boneWeights_[v];
        const int index[4] = {b.boneIndex0, b.boneIndex1, b.boneIndex2, b.boneIndex3};
        const float weight[4] = {b.weight0, b.weight1, b.weight2, b.weight3};
        for (int k = 0; k < 4; ++k) {
            // Cutting the list to 3 is refused while a weighted slot uses bone 3. Slots without
            // weight point at bone 0 and are passed over, so an empty list can be set only when no
            // weights are stored.
            if (weight[k] > 0 && index[k] >= bones) {
                throw std::invalid_argument(Describe(name) + ": " + std::to_string(bones) +
                                            " bind poses are too few for the bone weights, which use bone " +
                                            std::to_string(index[k]) + " at vertex " + std::to_string(v) +
                                            " (set the weights first, or clear them)");
            }
        }
    }
    bindposes_ = std::move(bindposes);
    Touch();
}

void Mesh::Clear() {
    // Runs the waiting update before emptying, so that it cannot fill the mesh again afterwards.
    Settle();
    normalsPending_ = boundsPending_ = false;
    normalsHoldVertices_ = normalsHoldTriangles_ = false;
    vertices_.clear();
    triangles_.clear();
    uv_.clear();
    normals_.clear();
    colors_.clear();
    tangents_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    bounds_ = Bounds();
    boundsMin_ = boundsMax_ = Vector3();
    Touch();
}

void Mesh::RecalculateNormals() {
    Settle();
    normalsPending_ = true;
    // Drops lists held for an earlier request: the normals now belong to the current vertices and
    // triangles, and normals nobody read are never made.
    normalsHoldVertices_ = normalsHoldTriangles_ = false;
    // The channel has its length at once (so the other setters see normals there); the values
    // come when read.
    normals_.resize(vertices_.size());
    Touch();
}

// Reads each list from the held copy if it changed since RecalculateNormals, else from the mesh.
// Both vertex lists have the same length, because a change of count settles the normals first. The
// version stays put, as it already moved when they were requested.
void Mesh::SettleNormals() const {
    const std::vector<Vector3>& vertices = normalsHoldVertices_ ? normalsVertices_ : vertices_;
    const std::vector<int>& triangles = normalsHoldTriangles_ ? normalsTriangles_ : triangles_;
    // Summed in place: a deforming mesh recalculates every frame, and its old normals' storage fits.
    std::vector<Vector3>& sums = normals_;
    sums.assign(vertices.size(), Vector3());
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i];
        const int b = triangles[i + 1];
        const int c = triangles[i + 2];
        // The cross product's length is twice the triangle's area: summing it unnormalised weights
        // each face by its area. Clockwise (front) winding gives the normal towards the viewer.
        const Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        sums[a] = sums[a] + face;
        sums[b] = sums[b] + face;
        sums[c] = sums[c] + face;
    }
    for (Vector3& n : sums) {
        // Not Vector3::Normalized(): its cut-off would zero the normals of a finely detailed mesh.
        const float length = n.Magnitude();
        // A vertex used by no triangle, or only by ones without area, keeps a zero normal instead
        // of dividing by 0.
        n = length > 0.0f ? n / length : Vector3();
    }
    normalsPending_ = false;
    // The held lists keep their storage for the next time.
    normalsHoldVertices_ = normalsHoldTriangles_ = false;
}

void Mesh::RecalculateBounds() {
    Settle();
    // The version moves now rather than when the bounds are made, so reading them later does not
    // look like a change.
    boundsPending_ = true;
    Touch();
}

void Mesh::SettleBounds() const {
    boundsPending_ = false;
    if (vertices_.empty()) {
        bounds_ = Bounds();
        boundsMin_ = boundsMax_ = Vector3();
        return;
    }
    // Inline comparisons, NaN-skipping like fmin/fmax: this runs for every vertex of every mesh that
    // deforms each frame.
    auto lower = [](float a, float b) { return (b < a || a != a) ? b : a; };
    auto upper = [](float a, float b) { return (b > a || a != a) ? b : a; };
    Vector3 lo = vertices_.front();
    Vector3 hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = Vector3(lower(lo.x, v.x), lower(lo.y, v.y), lower(lo.z, v.z));
        hi = Vector3(upper(hi.x, v.x), upper(hi.y, v.y), upper(hi.z, v.z));
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    bounds_ = b;
    // Kept next to bounds_ because WidenBounds tests vertices for exact equality with these
    // corners.
    boundsMin_ = lo;
    boundsMax_ = hi;
}

} // namespace pelto
