#pragma once

#include "Engine/UI/PointerEventData.h"

namespace pelto {

// Told when the primary pointer goes down over the object, or over a child with no handler of its own.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

} // namespace pelto
