#pragma once

#include "Engine/Physics/Collider.h"

namespace pelto {

// A capsule `height` long from cap to cap along axis `direction` (0 = x, 1 = y, 2 = z), `radius`
// thick, centred at `center`. A height below twice the radius makes it a ball.
class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 value);
    float radius() const { return radius_; }
    void SetRadius(float value);
    float height() const { return height_; }
    void SetHeight(float value);
    int direction() const { return direction_; }
    // Throws std::out_of_range for an axis other than 0, 1 or 2.
    void SetDirection(int axis);

    ColliderShape Shape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace pelto
