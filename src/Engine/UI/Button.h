#pragma once

#include "Engine/Core/Event.h"
#include "Engine/UI/IPointerClickHandler.h"
#include "Engine/UI/Selectable.h"

namespace pelto {

// A control that raises `onClick` when pressed and released over it while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

} // namespace pelto
