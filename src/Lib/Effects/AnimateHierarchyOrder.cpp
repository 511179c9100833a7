#include "Lib/Effects/AnimateHierarchyOrder.h"

#include "Engine/Core/Transform.h"

#include <cmath>

namespace pelto {

void AnimateHierarchyOrder::Awake() {
    siblingOrder = static_cast<float>(transform().GetSiblingIndex());
    applied_ = siblingOrder;
}

void AnimateHierarchyOrder::UpdateOrder(int order) {
    siblingOrder = static_cast<float>(order);
    UpdateOrder();
}

void AnimateHierarchyOrder::UpdateOrder() {
    if (!std::isfinite(siblingOrder)) {
        siblingOrder = applied_; // a value no index can stand for is dropped
        return;
    }
    // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
    const float rounded = std::nearbyint(siblingOrder);
    const int index = rounded < -1e9f ? -1000000000 : rounded > 1e9f ? 1000000000 : static_cast<int>(rounded);
    Transform& t = transform();
    if (index != t.GetSiblingIndex()) {
        t.SetSiblingIndex(index);
        siblingOrder = static_cast<float>(t.GetSiblingIndex());
    }
    applied_ = siblingOrder;
}

void AnimateHierarchyOrder::LateUpdate() {
    if (siblingOrder != applied_) {
        UpdateOrder();
    }
}

} // namespace pelto
