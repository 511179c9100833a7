#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

// Draws `sharedMesh` bent by its bones (linear blend skinning): each vertex goes where its weighted
// bones carry it, bone i taking the mesh's bind pose i from rest to where bones[i] is now. Materials
// work exactly as a MeshRenderer's. The renderer's own node places the result only through the bones,
// so moving a bone moves the skin however the nodes are nested. A bone that is gone leaves its
// vertices at rest. On the GPU one draw takes at most MaxBonesPerDraw bones (a phone's uniform space
// holds that many with room to spare); a mesh with more is drawn unbent, with a logged error. A mesh
// without bone weights is drawn as a plain mesh at the renderer's node.
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() : Renderer(DrawableKind::SkinnedMesh) {}

    static constexpr int MaxBonesPerDraw = 32;

    std::shared_ptr<Mesh> sharedMesh;
    // One per bind pose of the mesh, in the same order.
    std::vector<Ref<Transform>> bones;
    // The bone the others hang from (a figure's hips), for whoever wants the skeleton's root.
    Ref<Transform> rootBone;

    // Why the mesh cannot follow its bones as set up (no mesh, fewer or more bones than bind poses),
    // or empty when it can. A mesh without bone weights has nothing to follow and no problem.
    std::string SkinningProblem() const;

    // Per bone, the matrix that carries a vertex of the mesh at rest to where the bone puts it, both
    // in the renderer's node space. Throws std::invalid_argument with SkinningProblem().
    void SkinMatrices(std::vector<Matrix4x4>& out) const;

    // The skinned vertices and normals in the renderer's node space, with the mesh's triangles, uv and
    // colours (no bone weights: the result stays put). A mesh without bone weights is copied as it is.
    // Throws std::invalid_argument with SkinningProblem().
    void BakeMesh(Mesh& out) const;

    // The world box the skinned mesh lies in, following the bones: each bone's share of the mesh at
    // rest, boxed, carried along by the bone. Never smaller than the skin, seldom much larger. With no
    // mesh, an empty box at the node; when it cannot skin, the mesh's own box at the node.
    Bounds bounds() const;

    // For the renderer: the node-space bone matrices to draw with, or false when it must be drawn
    // unbent (then the error is logged once per distinct problem). `maxBones` is the draw's limit.
    bool PoseForDraw(std::vector<Matrix4x4>& out, int maxBones) const;

private:
    // Per bone, the box of the vertices it moves, in the mesh's space (empty boxes for unused bones).
    void UpdateBoneBoxes() const;

    mutable std::weak_ptr<const Mesh> boxesOf_;
    mutable uint64_t boxesVersion_ = 0;
    mutable std::vector<Vector3> boxMin_;
    mutable std::vector<Vector3> boxMax_;
    mutable std::vector<bool> boxUsed_;
    mutable std::vector<Matrix4x4> scratch_;
    mutable std::string lastLogged_;
};

} // namespace pelto
