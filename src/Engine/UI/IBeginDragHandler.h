#pragma once

#include "Engine/UI/PointerEventData.h"

namespace pelto {

// Told when a press on this object has moved past the drag threshold.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

} // namespace pelto
