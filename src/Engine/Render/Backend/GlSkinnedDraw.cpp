/*
 * Keeps one pose per skinned renderer for the frame and supplies the programs that bend it. Clear
 * starts the frame, Add stores the bones and world box and returns a slot, and Visible, Use and
 * UseFlat then work from that slot. Slots are plain indices, so one from before the last Clear
 * must not be used again.
 */
#include "Engine/Render/Backend/GlSkinnedDraw.h"

#include "Engine/Render/Backend/OutsideView.h"

#include "Engine/Core/Transform.h"
#include "Engine/Render/SkinnedMeshRenderer.h"

namespace pelto {

static_assert(SkinnedMeshRenderer::MaxBonesPerDraw == ShaderSources::MaxBones,
              "the skinning shader holds as many bone matrices as one draw may use");

GlSkinnedDraw::GlSkinnedDraw(ShaderSources::Dialect dialect) : programs_(dialect), dialect_(dialect) {
    // What a vertex without bone channels reads: wholly bone 0.
    glVertexAttribI4i(4, 0, 0, 0, 0);
    // GL's own default is (0, 0, 0, 1), which would put the weight on the fourth bone index. These
    // values are context state, read while the attribute's array is disabled.
    glVertexAttrib4f(5, 1, 0, 0, 0);
}

void GlSkinnedDraw::Clear() {
    // Only the count is reset; the old poses stay in place to be overwritten.
    used_ = 0;
}

int GlSkinnedDraw::Add(const SkinnedMeshRenderer& renderer) {
    if (used_ == poses_.size()) {
        poses_.emplace_back();
    }
    Pose& pose = poses_[used_];
    pose.skinned = renderer.PoseForDraw(pose.bones, ShaderSources::MaxBones);
    if (pose.skinned || !renderer.sharedMesh) {
        pose.bounds = renderer.bounds();
    } else {
        // Drawn unbent: the mesh stands where its node is, wherever the bones went.
        const Matrix4x4& node = renderer.transform().localToWorldMatrix();
        const Bounds& b = renderer.sharedMesh->bounds();
        const Vector3 lo = b.Min();
        const Vector3 hi = b.Max();
        // Starts from a real corner, so the world origin does not get into the box. The bits of c
        // choose the other seven: c = 5 takes hi.x, lo.y and hi.z.
        pose.bounds = Bounds(node.MultiplyPoint3x4(lo), Vector3());
        for (int c = 1; c < 8; ++c) {
            pose.bounds.Encapsulate(
                node.MultiplyPoint3x4({(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z}));
        }
    }
    return static_cast<int>(used_++);
}

bool GlSkinnedDraw::Visible(int slot, const Matrix4x4& viewProjection) const {
    return !OutsideView(viewProjection, poses_[static_cast<size_t>(slot)].bounds);
}

const GlProgram* GlSkinnedDraw::Use(int slot, bool lit, unsigned features) {
    const Pose& pose = poses_[static_cast<size_t>(slot)];
    if (!pose.skinned) {
        return nullptr;
    }
    using P = ShaderSources::Program;
    const GlProgram& p = programs_.Get(lit ? P::SkinnedLit : P::SkinnedUnlit, features);
    glUseProgram(p.id());
    // Uploads as many matrices as the pose holds. A pose marked as skinned must have at least one,
    // since front() needs an element.
    glUniformMatrix4fv(p.bones, static_cast<GLsizei>(pose.bones.size()), GL_FALSE, pose.bones.front().Data());
    return &p;
}

const GlProgram* GlSkinnedDraw::UseFlat(int slot) const {
    const Pose& pose = poses_[static_cast<size_t>(slot)];
    if (!pose.skinned) {
        return nullptr;
    }
    if (!flat_) {
        // Made on first use: most frames draw no halo.
        using P = ShaderSources::Program;
        flat_ = std::make_unique<GlProgram>(ShaderSources::Vertex(P::SkinnedFlat, dialect_),
                                            ShaderSources::Fragment(P::SkinnedFlat, dialect_));
    }
    glUseProgram(flat_->id());
    glUniformMatrix4fv(flat_->bones, static_cast<GLsizei>(pose.bones.size()), GL_FALSE,
                       pose.bones.front().Data());
    return flat_.get();
}

} // namespace pelto
