/*
 * Keeps a box in node units and turns it into a scaled ColliderShape on request; both setters
 * announce the change.
 */
#include "Engine/Physics/BoxCollider.h"

#include "Engine/Core/Transform.h"

#include <cmath>

namespace pelto {

void BoxCollider::SetCenter(Vector3 value) {
    center_ = value;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 value) {
    size_ = Vector3(std::abs(value.x), std::abs(value.y), std::abs(value.z));
    ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
    Vector3 s = transform().lossyScale();
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = Vector3::Scale(center_, s);
    // Scale magnitudes keep the extents positive on a mirrored node: size 2 at scale -3 gives 3.
    shape.halfExtents =
        Vector3(std::abs(s.x) * size_.x, std::abs(s.y) * size_.y, std::abs(s.z) * size_.z) * 0.5f;
    return shape;
}

} // namespace pelto
