/*
 * Stores a capsule's measures in node units and scales them into a ColliderShape on demand. Its
 * length follows the scale along its axis, its thickness the scale across it.
 */
#include "Engine/Physics/CapsuleCollider.h"

#include "Engine/Core/Transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace pelto {

void CapsuleCollider::SetCenter(Vector3 value) {
    center_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
    radius_ = std::abs(value);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    height_ = std::abs(value);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        throw std::out_of_range("a capsule lies along axis 0, 1 or 2, not " + std::to_string(axis));
    }
    direction_ = axis;
    ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
    Vector3 s = transform().lossyScale();
    Vector3 a(std::abs(s.x), std::abs(s.y), std::abs(s.z));
    // The larger scale of the two crosswise axes sets the radius: direction 1 with scale (2, 5,
    // -3) gives 3.
    float across = 0;
    for (int i = 0; i < 3; ++i) {
        if (i != direction_) {
            across = std::max(across, a[i]);
        }
    }
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = Vector3::Scale(center_, s);
    shape.radius = radius_ * across;
    // Radius 0.5 scaled by 3 needs a height of 3, so a scaled height of 2 is raised to it.
    shape.height = std::max(height_ * a[direction_], 2 * shape.radius);
    shape.direction = direction_;
    return shape;
}

} // namespace pelto
