#pragma once

#include "Engine/UI/PointerEventData.h"

namespace pelto {

// Told when the pointer goes down and comes up over this same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

} // namespace pelto
