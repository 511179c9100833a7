/*
 * Turns an assigned mesh into collision geometry, either a convex hull or the raw triangle
 * surface. Unscaled copies of the mesh data are kept, and the scaled vertices and hull are derived
 * from them. Assigning a mesh or switching convexity rebuilds at once and reports the change,
 * while reading the hull or shape rebuilds only if the node's scale has changed since.
 */
#include "Engine/Physics/MeshCollider.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Mesh.h"

#include <cmath>
#include <stdexcept>

namespace pelto {

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    // Every vertex is checked before any member changes, so a throw leaves the old mesh and
    // geometry intact.
    if (mesh) {
        for (Vector3 v : mesh->vertices()) {
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                throw std::invalid_argument("mesh \"" + mesh->name + "\" has a non-finite vertex; " +
                                            "the collider keeps its old shape");
            }
        }
        // Copied into the buffers already held: a deforming mesh is assigned again every frame.
        bakedVertices_.assign(mesh->vertices().begin(), mesh->vertices().end());
        bakedTriangles_.assign(mesh->triangles().begin(), mesh->triangles().end());
    } else {
        bakedVertices_.clear();
        bakedTriangles_.clear();
    }
    mesh_ = std::move(mesh);
    Bake();
}

void MeshCollider::SetConvex(bool value) {
    if (value != convex_) {
        convex_ = value;
        Bake();
    }
}

const ConvexHull& MeshCollider::hull() const {
    RebuildIfScaled();
    return hull_;
}

void MeshCollider::Bake() {
    // Forces the rebuild below even at an unchanged scale, since the source data or the convex
    // flag may differ.
    built_ = false;
    RebuildIfScaled();
    ShapeChanged();
}

void MeshCollider::RebuildIfScaled() const {
    Vector3 scale = transform().lossyScale();
    // The comparison is exact, so any change in scale rebuilds, and a NaN scale never matches and
    // rebuilds on each call.
    if (built_ && scale.x == builtScale_.x && scale.y == builtScale_.y && scale.z == builtScale_.z) {
        return;
    }
    scaledVertices_.resize(bakedVertices_.size());
    for (size_t i = 0; i < bakedVertices_.size(); ++i) {
        scaledVertices_[i] = Vector3::Scale(bakedVertices_[i], scale);
    }
    if (convex_) {
        hull_.Build(scaledVertices_);
        if (!bakedVertices_.empty() && hull_.flat()) {
            Log::Warningf("convex mesh collider on \"{}\": the mesh is flat, so the collider has no inside",
                          gameObject().name);
        }
    } else {
        hull_.Clear();
    }
    builtScale_ = scale;
    built_ = true;
}

ColliderShape MeshCollider::Shape() const {
    RebuildIfScaled();
    ColliderShape shape;
    if (convex_) {
        if (!hull_.empty()) {
            shape.kind = ColliderShape::Kind::ConvexHull;
            // The shape borrows this collider's own storage, which a later rebuild overwrites in
            // place.
            shape.hull = &hull_;
        }
    } else if (!bakedTriangles_.empty()) {
        shape.kind = ColliderShape::Kind::TriangleMesh;
        shape.vertices = &scaledVertices_;
        shape.triangles = &bakedTriangles_;
    }
    return shape;
}

} // namespace pelto
