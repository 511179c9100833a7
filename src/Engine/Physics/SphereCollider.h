#pragma once

#include "Engine/Physics/Collider.h"

namespace pelto {

// A ball of `radius` around `center`. The node's largest scale factor scales the radius.
class SphereCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 value);
    float radius() const { return radius_; }
    // A negative radius counts as its magnitude.
    void SetRadius(float value);

    ColliderShape Shape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

} // namespace pelto
