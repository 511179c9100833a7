#pragma once

#include "Engine/UI/PointerEventData.h"

namespace pelto {

// Told when the dragging pointer is lifted.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

} // namespace pelto
