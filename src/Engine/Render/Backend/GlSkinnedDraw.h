#pragma once

#include "Engine/Math/Bounds.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Render/Backend/GlProgram.h"
#include "Engine/Render/Backend/GlProgramSet.h"
#include "Engine/Render/Backend/ShaderSources.h"

#include <memory>
#include <vector>

namespace pelto {

class SkinnedMeshRenderer;

// The skinned half of mesh drawing: each frame it takes every skinned renderer's bone matrices and
// world box once, and at the draw hands over the skinning program with those matrices set. The
// mesh's buffers (with the bone channels) come from the ordinary mesh cache.
class GlSkinnedDraw {
public:
    explicit GlSkinnedDraw(ShaderSources::Dialect dialect);

    // Forgets last frame's poses.
    void Clear();
    // Takes the renderer's pose now; returns its slot for this frame.
    int Add(const SkinnedMeshRenderer& renderer);
    // The world box of the slot's skin, for placing it among the blended draws.
    const Bounds& bounds(int slot) const { return poses_[static_cast<size_t>(slot)].bounds; }
    // False when the slot's box lies wholly outside the view.
    bool Visible(int slot, const Matrix4x4& viewProjection) const;
    // The program to draw the slot with (with these ShaderSources::Feature bits), already in use with
    // its bone matrices set; null when the slot is drawn unbent with the ordinary program.
    const GlProgram* Use(int slot, bool lit, unsigned features);
    // As Use, with the flat program (uColor alone).
    const GlProgram* UseFlat(int slot) const;

private:
    struct Pose {
        std::vector<Matrix4x4> bones;
        Bounds bounds;
        bool skinned = false;
    };

    GlProgramSet programs_;
    mutable std::unique_ptr<GlProgram> flat_;
    ShaderSources::Dialect dialect_;
    // Kept between frames so the matrices' storage is reused.
    std::vector<Pose> poses_;
    size_t used_ = 0;
};

} // namespace pelto
