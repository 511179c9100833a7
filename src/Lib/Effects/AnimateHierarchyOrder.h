#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Lets an animation (or code) move its node among its siblings, which sets the drawing order of
// interface pieces. `siblingOrder` is a float so that a clip can drive it; it is rounded to the nearest
// index (halves to even) and, after a move, holds the index the node really got.
class AnimateHierarchyOrder : public Behaviour {
public:
    float siblingOrder = 0;

    void UpdateOrder(int order);
    void UpdateOrder();

    void Awake() override;
    // Applies a value that an animation or code changed this frame (animators step before this).
    void LateUpdate() override;

private:
    float applied_ = 0;
};

} // namespace pelto
