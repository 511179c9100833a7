/*
 * Bends a mesh by its bones: one matrix per bind pose carries vertices from the mesh's space
 * through the bone's present placement into the renderer's own node space. SkinningProblem decides
 * whether mesh and bones fit together, and the other methods ask it before they index the bones.
 * BakeMesh blends the vertices on the CPU, PoseForDraw hands over the matrices for a draw, and
 * bounds encloses the bent mesh using boxes cached per bone. A misfit throws when matrices or a
 * bake are asked for, but a draw only logs it and reports false.
 */
#include "Engine/Render/SkinnedMeshRenderer.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"

#include <cmath>
#include <stdexcept>

namespace pelto {

namespace {

std::string Named(const Mesh& mesh) {
    return mesh.name.empty() ? "the skinned mesh" : "the skinned mesh '" + mesh.name + "'";
}

} // namespace

std::string SkinnedMeshRenderer::SkinningProblem() const {
    if (!sharedMesh) {
        return "a skinned mesh renderer has no mesh";
    }
    const Mesh& mesh = *sharedMesh;
    // A mesh without weights is not bent, so its bone list does not matter and is not checked.
    if (mesh.boneWeights().empty()) {
        return "";
    }
    if (bones.size() != mesh.bindposes().size()) {
        return Named(mesh) + " has " + std::to_string(mesh.bindposes().size()) +
               " bind poses but its renderer " + std::to_string(bones.size()) +
               " bones (give one bone per bind pose)";
    }
    return "";
}

// Fills one matrix per bind pose, in bind pose order, so a vertex's bone index picks its matrix
// directly. Throws when SkinningProblem finds a misfit.
void SkinnedMeshRenderer::SkinMatrices(std::vector<Matrix4x4>& out) const {
    if (std::string problem = SkinningProblem(); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    const std::vector<Matrix4x4>& bind = sharedMesh->bindposes();
    out.resize(bind.size());
    const Matrix4x4 toNode = transform().worldToLocalMatrix();
    for (size_t i = 0; i < bind.size(); ++i) {
        const Transform* bone = bones[i].Get();
        // Read from right to left: mesh space to bone space, to the world, to this node's space. A
        // missing bone gives the identity, which leaves its vertices at their unbent place.
        out[i] = bone ? toNode * bone->localToWorldMatrix() * bind[i] : Matrix4x4::Identity();
    }
}

// Writes the mesh in its present pose into `out`, in the node's local space. Without weights the
// vertices and normals are copied unbent.
void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    if (std::string problem = SkinningProblem(); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    const Mesh& mesh = *sharedMesh;
    const std::vector<Vector3>& vertices = mesh.vertices();
    const std::vector<Vector3>& normals = mesh.normals();
    const std::vector<BoneWeight>& weights = mesh.boneWeights();
    std::vector<Vector3> skinned(vertices);
    std::vector<Vector3> turned(normals);
    if (!weights.empty()) {
        // The matrices are worked out once per bake into a buffer kept by the renderer, so its
        // memory is reused by the next bake.
        SkinMatrices(scratch_);
        const std::vector<Matrix4x4>& s = scratch_;
        for (size_t v = 0; v < vertices.size(); ++v) {
            const BoneWeight& b = weights[v];
            const int index[4] = {b.boneIndex0, b.boneIndex1, b.boneIndex2, b.boneIndex3};
            const float weight[4] = {b.weight0, b.weight1, b.weight2, b.weight3};
            Vector3 p;
            Vector3 n;
            for (int k = 0; k < 4; ++k) {
                // An unused slot is skipped before its bone index is read, so that index need not
                // be valid.
                if (weight[k] == 0) {
                    continue;
                }
                const Matrix4x4& m = s[static_cast<size_t>(index[k])];
                // Each bone's result counts by its weight: with weights 0.75 and 0.25, places at x
                // = 4 and x = 8 blend to 3 + 2 = 5.
                p = p + m.MultiplyPoint3x4(vertices[v]) * weight[k];
                if (!normals.empty()) {
                    n = n + m.MultiplyVector(normals[v]) * weight[k];
                }
            }
            skinned[v] = p;
            if (!normals.empty()) {
                const float length = n.Magnitude();
                // Blending shortens normals: half of (1, 0, 0) plus half of (0, 1, 0) is about
                // 0.71 long, so the sum is brought back to length 1. Where the parts cancel out
                // there is no direction to keep, and the unbent normal stands in.
                turned[v] = length > 0 ? n / length : normals[v];
            }
        }
    }
    out.Clear();
    out.SetVertices(std::move(skinned));
    out.SetTriangles(mesh.triangles());
    out.SetUV(mesh.uv());
    out.SetNormals(std::move(turned));
    out.SetColors(mesh.colors());
}

// Finds, for each bone, the box around the unbent vertices it moves. The boxes do not depend on
// the pose, so they are rebuilt only when the mesh is swapped or its version changes. Needs a mesh
// that has passed SkinningProblem.
void SkinnedMeshRenderer::UpdateBoneBoxes() const {
    const Mesh& mesh = *sharedMesh;
    if (boxesOf_.lock() == sharedMesh && boxesVersion_ == mesh.version()) {
        return;
    }
    boxesOf_ = sharedMesh;
    boxesVersion_ = mesh.version();
    const size_t n = mesh.bindposes().size();
    boxMin_.assign(n, Vector3());
    boxMax_.assign(n, Vector3());
    boxUsed_.assign(n, false);
    const std::vector<Vector3>& vertices = mesh.vertices();
    const std::vector<BoneWeight>& weights = mesh.boneWeights();
    for (size_t v = 0; v < weights.size(); ++v) {
        const BoneWeight& b = weights[v];
        const int index[4] = {b.boneIndex0, b.boneIndex1, b.boneIndex2, b.boneIndex3};
        const float weight[4] = {b.weight0, b.weight1, b.weight2, b.weight3};
        const Vector3 p = vertices[v];
        // One infinite or NaN vertex would spoil the box of every bone that moves it, so it is
        // left out.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            continue;
        }
        // A vertex widens the box of each bone with a nonzero weight on it, however small: weights
        // 0.9 on bone 2 and 0.1 on bone 5 widen both.
        for (int k = 0; k < 4; ++k) {
            if (weight[k] == 0) {
                continue;
            }
            const auto i = static_cast<size_t>(index[k]);
            // The first vertex starts the box; growing it from the zero filled in above would
            // wrongly take in the origin.
            if (!boxUsed_[i]) {
                boxUsed_[i] = true;
                boxMin_[i] = boxMax_[i] = p;
            } else {
                boxMin_[i] = Vector3(std::min(boxMin_[i].x, p.x), std::min(boxMin_[i].y, p.y),
                                     std::min(boxMin_[i].z, p.z));
                boxMax_[i] = Vector3(std::max(boxMax_[i].x, p.x), std::max(boxMax_[i].y, p.y),
                                     std::max(boxMax_[i].z, p.z));
            }
        }
    }
}

// World-space box around the mesh as its bones now carry it. It is worked out from box corners,
// not from each vertex, so it may be larger than the mesh but is cheap to ask for while the pose
// changes.
Bounds SkinnedMeshRenderer::bounds() const {
    const Matrix4x4& node = transform().localToWorldMatrix();
    if (!sharedMesh) {
        return Bounds(node.GetPosition(), Vector3());
    }
    const Mesh& mesh = *sharedMesh;
    auto boxed = [](const Matrix4x4& m, Vector3 lo, Vector3 hi, Bounds& into, bool& any) {
        // A linear-blended vertex lies between the places its bones would each carry it, so the
        // corners of each bone's carried box enclose it.
        for (int c = 0; c < 8; ++c) {
            // The three bits of `c` choose low or high on x, y and z: c = 5 takes hi.x, lo.y and
            // hi.z.
            const Vector3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
            const Vector3 p = m.MultiplyPoint3x4(corner);
            if (!any) {
                into = Bounds(p, Vector3());
                any = true;
            } else {
                into.Encapsulate(p);
            }
        }
    };
    Bounds result;
    bool any = false;
    // An unweighted or misfitting mesh is not bent, so its own box is carried by the node alone.
    if (mesh.boneWeights().empty() || !SkinningProblem().empty()) {
        const Bounds& b = mesh.bounds();
        boxed(node, b.Min(), b.Max(), result, any);
        return result;
    }
    UpdateBoneBoxes();
    const std::vector<Matrix4x4>& bind = mesh.bindposes();
    for (size_t i = 0; i < bind.size(); ++i) {
        if (!boxUsed_[i]) {
            continue;
        }
        const Transform* bone = bones[i].Get();
        // The node's matrix stands in for a missing bone, matching the identity SkinMatrices gives
        // it.
        boxed(bone ? bone->localToWorldMatrix() * bind[i] : node, boxMin_[i], boxMax_[i], result, any);
    }
    // With no bone box to enclose, the result is a box of no size at the node.
    return any ? result : Bounds(node.GetPosition(), Vector3());
}

// Returns true with the matrices in `out` when the mesh is to be drawn bent. On false `out` is
// left untouched and the mesh is to be drawn unbent.
bool SkinnedMeshRenderer::PoseForDraw(std::vector<Matrix4x4>& out, int maxBones) const {
    if (!sharedMesh || sharedMesh->boneWeights().empty()) {
        return false;
    }
    std::string problem = SkinningProblem();
    if (problem.empty() && static_cast<int>(sharedMesh->bindposes().size()) > maxBones) {
        problem = Named(*sharedMesh) + " has " + std::to_string(sharedMesh->bindposes().size()) +
                  " bones, more than the " + std::to_string(maxBones) +
                  " one draw can take: it is drawn unbent (split it into meshes of fewer bones)";
    }
    if (!problem.empty()) {
        // A draw may ask every frame, so the same problem is logged once, until its text changes.
        if (problem != lastLogged_) {
            lastLogged_ = problem;
            Log::Errorf("{} (on '{}')", problem, gameObject().name);
        }
        return false;
    }
    // Forgetting the text after a good pose lets the same problem be logged again if it comes
    // back.
    lastLogged_.clear();
    SkinMatrices(out);
    return true;
}

} // namespace pelto
