#pragma once

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/ConvexHull.h"

#include <memory>
#include <vector>

namespace pelto {

class Mesh;

// A collider made from a mesh, baked when the mesh is assigned: later edits of the mesh reach the
// collider only when it is assigned again. A convex one is the hull of the vertices and can belong
// to any body; a non-convex one is the triangle surface itself (road surfaces) and only stands still
// or moves kinematically.
class MeshCollider : public Collider {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    // Bakes the mesh now, even when it is the one already assigned. Null clears the shape.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool value);

    // The hull of the baked vertices (in the node's frame, scaled); empty unless convex.
    const ConvexHull& hull() const;

    ColliderShape Shape() const override;

private:
    void Bake();
    void RebuildIfScaled() const;

    std::shared_ptr<Mesh> mesh_;
    bool convex_ = false;
    // The mesh as assigned, and its geometry at the node's scale when last built.
    std::vector<Vector3> bakedVertices_;
    std::vector<int> bakedTriangles_;
    mutable std::vector<Vector3> scaledVertices_;
    mutable ConvexHull hull_;
    mutable Vector3 builtScale_{1, 1, 1};
    mutable bool built_ = false;
};

} // namespace pelto
