#pragma once

#include "Engine/UI/PointerEventData.h"

namespace pelto {

// Told when the pointer comes over the object or one of its children.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

} // namespace pelto
