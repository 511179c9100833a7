#pragma once

#include "Engine/UI/PointerEventData.h"

namespace pelto {

// Told in each frame the dragging pointer moves.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

} // namespace pelto
