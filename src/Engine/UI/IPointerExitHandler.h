#pragma once

#include "Engine/UI/PointerEventData.h"

namespace pelto {

// Told when the pointer leaves the object and its children, or is lifted.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

} // namespace pelto
