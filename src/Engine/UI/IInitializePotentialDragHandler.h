#pragma once

#include "Engine/UI/PointerEventData.h"

namespace pelto {

// Told when a press finds this object as its drag handler, before any movement (a slider
// turns the drag threshold off here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

} // namespace pelto
