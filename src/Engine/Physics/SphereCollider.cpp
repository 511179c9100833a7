/*
 * Turns the collider's local centre and radius into a scaled ColliderShape, and calls ShapeChanged
 * after each edit.
 */
#include "Engine/Physics/SphereCollider.h"

#include "Engine/Core/Transform.h"

#include <algorithm>
#include <cmath>

namespace pelto {

void SphereCollider::SetCenter(Vector3 value) {
    center_ = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    radius_ = std::abs(value);
    ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
    Vector3 s = transform().lossyScale();
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = Vector3::Scale(center_, s);
    // Absolute factors keep mirrored nodes from giving a negative radius: 0.5 under scale (1, -3,
    // 2) becomes 1.5.
    shape.radius = radius_ * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    return shape;
}

} // namespace pelto
