#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Spline/Spline.h"

#include <memory>

namespace pelto {

// Lays a flat strip of `width` along a spline (a road surface): rows of vertices square to the curve,
// following its roll, evenly spaced in arc length, in this object's local space. The surface faces
// the samples' up. Texture coordinates run from 0 to uvTiling.x across the strip and by uvTiling.y
// per `width` of length along it, so (1, 1) lays square tiles. The surface is also given to a
// non-convex MeshCollider on this object (added when missing), so things can stand and roll on it.
class SplineMeshTiler final : public Component {
public:
    // The spline to follow; empty means the Spline on this object.
    Ref<Spline> spline;
    float width = 10;
    Vector2 uvTiling{1, 1};
    // Longest distance between two rows along the curve.
    float rowSpacing = 0.5f;
    // Quads across the strip.
    int columns = 1;
    bool generateCollider = true;

    // Builds the surface again from the spline's current shape, into the same Mesh object each time,
    // and hands it to the collider again.
    // Throws std::logic_error when there is no spline or it has fewer than two points, and
    // std::invalid_argument for a width or row spacing that is not positive and finite, or fewer
    // than one column; the mesh is left as it was.
    void CreateMesh();

    // Empty until the first CreateMesh.
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

private:
    std::shared_ptr<Mesh> mesh_;
};

} // namespace pelto
