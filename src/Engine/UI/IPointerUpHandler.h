#pragma once

#include "Engine/UI/PointerEventData.h"

namespace pelto {

// Told when the pointer that went down on this object is lifted, wherever it is by then.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

} // namespace pelto
