#pragma once

#include "Engine/Physics/Collider.h"

namespace pelto {

// A box, `size` long along the node's axes, centred at `center` (both in the node's own units).
class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 value);
    Vector3 size() const { return size_; }
    // Negative sizes count as their magnitude.
    void SetSize(Vector3 value);

    ColliderShape Shape() const override;

private:
    Vector3 center_;
    Vector3 size_{1, 1, 1};
};

} // namespace pelto
